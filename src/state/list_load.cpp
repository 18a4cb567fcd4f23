#include "list_load.h"
#include "errors.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value_stack.hpp>
#include <cmath>

namespace ListLoad {

namespace {

// Finds the text of each element of the first `data` list of the answer's
// top-level map, one after the other, in step with the parser handing the
// elements over. It only looks for the ends of texts, maps and lists: on a
// text that is not JSON its spans may be wrong, but the parser then refuses
// the whole answer. It never reads beyond the text.
class RecordFinder
{
public:
    explicit RecordFinder(QByteArrayView utf8) : m_p(utf8.data()), m_end(utf8.data() + utf8.size()) { }

    // The next element's text; empty when there is none.
    QByteArrayView next()
    {
        if (!m_started) {
            m_started = true;
            m_inList = enterList();
        }
        if (!m_inList)
            return {};
        skipBlanks();
        if (m_p < m_end && *m_p == ',') {
            ++m_p;
            skipBlanks();
        }
        const char *start = m_p;
        skipValue();
        return QByteArrayView(start, m_p - start);
    }

private:
    static bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skipBlanks()
    {
        while (m_p < m_end && blank(*m_p))
            ++m_p;
    }

    // From an opening quote to just past its closing one.
    void skipString()
    {
        ++m_p;
        while (m_p < m_end) {
            const char c = *m_p;
            if (c == '"') {
                ++m_p;
                return;
            }
            m_p += c == '\\' ? 2 : 1;
        }
        m_p = m_end;
    }

    void skipValue()
    {
        if (m_p >= m_end)
            return;
        const char c = *m_p;
        if (c == '"') {
            skipString();
        } else if (c == '{' || c == '[') {
            int depth = 0;
            while (m_p < m_end) {
                const char d = *m_p;
                if (d == '"') {
                    skipString();
                    continue;
                }
                ++m_p;
                if (d == '{' || d == '[') {
                    ++depth;
                } else if (d == '}' || d == ']') {
                    if (--depth == 0)
                        return;
                }
            }
        } else {
            while (m_p < m_end && !blank(*m_p) && *m_p != ',' && *m_p != ']' && *m_p != '}')
                ++m_p;
        }
    }

    // A key as written, with its quotes, is "data" once its escapes are read.
    static bool isData(std::string_view quoted)
    {
        if (quoted == "\"data\"")
            return true;
        if (quoted.find('\\') == std::string_view::npos)
            return false;
        json::error_code ec;
        const json::value key = json::parse(quoted, ec);
        return !ec && key.is_string() && key.get_string() == "data";
    }

    // Moves just inside the list of the first `data` key of the top-level
    // map; false when that value is no list (or there is no such key).
    bool enterList()
    {
        skipBlanks();
        if (m_p >= m_end || *m_p != '{')
            return false;
        ++m_p;
        while (true) {
            skipBlanks();
            if (m_p >= m_end || *m_p != '"')
                return false;
            const char *key = m_p;
            skipString();
            const std::string_view quoted(key, std::size_t(m_p - key));
            skipBlanks();
            if (m_p >= m_end || *m_p != ':')
                return false;
            ++m_p;
            skipBlanks();
            if (isData(quoted)) {
                if (m_p >= m_end || *m_p != '[')
                    return false;
                ++m_p;
                return true;
            }
            skipValue();
            skipBlanks();
            if (m_p >= m_end || *m_p != ',')
                return false;
            ++m_p;
        }
    }

    const char *m_p;
    const char *m_end;
    bool m_started = false;
    bool m_inList = false;
};

using RecordCall = std::function<void(const json::value &, QByteArrayView)>;

// The parser's events for one answer. Only the value of the first `data` of
// the top-level map is looked at; within its list each element is built as a
// json::value of its own (in a buffer reused from one record to the next),
// handed over and dropped. Everything else is only checked.
class RecordHandler
{
public:
    static constexpr std::size_t max_object_size = json::object::max_size();
    static constexpr std::size_t max_array_size = json::array::max_size();
    static constexpr std::size_t max_key_size = json::string::max_size();
    static constexpr std::size_t max_string_size = json::string::max_size();

    // `texts`, when given, finds each record's text beside it; `around`
    // keeps the other entries of the answer's map.
    RecordHandler(const RecordCall *record, RecordFinder *texts, bool around)
        : m_record(record), m_texts(texts), m_records(m_buffer, sizeof m_buffer), m_wantAround(around)
    {
        if (around)
            m_around.reset();
    }

    Read read;

    bool on_document_begin(json::error_code &) { return true; }
    bool on_document_end(json::error_code &) { return true; }

    bool on_object_begin(json::error_code &) { return begin(Data::NotAList); }
    bool on_array_begin(json::error_code &) { return begin(Data::List); }
    bool on_object_end(std::size_t n, json::error_code &) { return end(false, n); }
    bool on_array_end(std::size_t n, json::error_code &) { return end(true, n); }

    bool on_key_part(json::string_view s, std::size_t, json::error_code &)
    {
        if (m_building)
            m_stack.push_chars(s);
        else if (m_depth == 1)
            m_key.append(s.data(), s.size());
        else if (m_inAround)
            m_around.push_chars(s);
        return true;
    }
    bool on_key(json::string_view s, std::size_t, json::error_code &)
    {
        if (m_building) {
            m_stack.push_key(s);
        } else if (m_depth == 1) {
            m_key.append(s.data(), s.size());
            m_dataNext = m_key == "data" && !m_dataSeen;
            if (m_aroundOpen && !m_dataNext) {
                m_around.push_key(m_key);
                m_inAround = true;
            }
            m_key.clear();
        } else if (m_inAround) {
            m_around.push_key(s);
        }
        return true;
    }

    bool on_string_part(json::string_view s, std::size_t, json::error_code &)
    {
        if (!m_building && recordHere())
            startRecord();
        if (m_building)
            m_stack.push_chars(s);
        else if (m_inAround)
            m_around.push_chars(s);
        return true;
    }
    bool on_string(json::string_view s, std::size_t, json::error_code &)
    {
        return scalar([&](json::value_stack &st) { st.push_string(s); }, Data::NotAList);
    }
    bool on_number_part(json::string_view, json::error_code &) { return true; }
    bool on_int64(std::int64_t i, json::string_view, json::error_code &)
    {
        return scalar([&](json::value_stack &st) { st.push_int64(i); }, Data::NotAList);
    }
    bool on_uint64(std::uint64_t u, json::string_view, json::error_code &)
    {
        return scalar([&](json::value_stack &st) { st.push_uint64(u); }, Data::NotAList);
    }
    bool on_double(double d, json::string_view, json::error_code &ec)
    {
        // A number beyond the range of a double (1e400) makes the answer
        // unreadable, as Json::parse has it, rather than an infinity.
        if (!std::isfinite(d)) {
            ec = json::error::exponent_overflow;
            return false;
        }
        return scalar([&](json::value_stack &st) { st.push_double(d); }, Data::NotAList);
    }
    bool on_bool(bool b, json::error_code &)
    {
        return scalar([&](json::value_stack &st) { st.push_bool(b); }, Data::NotAList);
    }
    bool on_null(json::error_code &)
    {
        return scalar([&](json::value_stack &st) { st.push_null(); }, Data::Absent);
    }
    bool on_comment_part(json::string_view, json::error_code &) { return true; }
    bool on_comment(json::string_view, json::error_code &) { return true; }

private:
    // An element of the `data` list starts here (no record is being built).
    bool recordHere() const { return m_inData && m_depth == 2 && !read.failure; }

    // The value of the first `data` starts: `kind` is what it is.
    void dataValue(Data kind)
    {
        m_dataNext = false;
        m_dataSeen = true;
        read.data = kind;
        m_inData = kind == Data::List;
    }

    bool begin(Data kind)
    {
        if (!m_building && recordHere())
            startRecord();
        else if (!m_building && m_depth == 1 && m_dataNext)
            dataValue(kind);
        else if (m_depth == 0 && kind == Data::NotAList && m_wantAround)
            m_aroundOpen = true; // the answer is a map: its other entries are kept
        ++m_depth;
        return true;
    }

    // A value of the map around `data` is complete.
    void aroundEntryDone()
    {
        if (m_depth == 1) {
            m_inAround = false;
            ++m_aroundEntries;
        }
    }

    bool end(bool array, std::size_t n)
    {
        --m_depth;
        if (m_building) {
            if (array)
                m_stack.push_array(n);
            else
                m_stack.push_object(n);
            if (m_depth == 2)
                finishRecord();
        } else if (m_inAround) {
            if (array)
                m_around.push_array(n);
            else
                m_around.push_object(n);
            aroundEntryDone();
        } else if (m_inData && m_depth == 1) {
            m_inData = false;
        } else if (m_depth == 0 && m_aroundOpen) {
            m_around.push_object(m_aroundEntries);
            read.around = m_around.release();
            m_aroundOpen = false;
        }
        return true;
    }

    template<typename Push> bool scalar(Push push, Data asData)
    {
        if (m_building) {
            push(m_stack);
            if (m_depth == 2) // a record that is a text, number, true, false or null
                finishRecord();
        } else if (recordHere()) {
            startRecord();
            push(m_stack);
            finishRecord();
        } else if (m_depth == 1 && m_dataNext) {
            dataValue(asData);
        } else if (m_inAround) {
            push(m_around);
            aroundEntryDone();
        }
        return true;
    }

    void startRecord()
    {
        m_stack.reset(json::storage_ptr(&m_records));
        m_building = true;
    }

    void finishRecord()
    {
        m_building = false;
        {
            const json::value record = m_stack.release();
            try {
                (*m_record)(record, m_texts ? m_texts->next() : QByteArrayView());
            } catch (...) {
                read.failure = std::current_exception();
            }
        }
        m_records.release();
    }

    const RecordCall *m_record;
    RecordFinder *m_texts;
    unsigned char m_buffer[8192];
    json::monotonic_resource m_records; // one record at a time
    json::value_stack m_stack;
    std::string m_key; // a key of the top-level map being read
    int m_depth = 0;   // open maps and lists
    bool m_dataNext = false;
    bool m_dataSeen = false;
    bool m_inData = false;
    bool m_building = false;
    // The answer's map without its `data`, built while it is read.
    bool m_wantAround;
    json::value_stack m_around;
    bool m_aroundOpen = false;
    bool m_inAround = false; // a value of it is being read
    std::size_t m_aroundEntries = 0;
};

Read readWith(QByteArrayView utf8, const RecordCall &record, bool withTexts, bool around)
{
    // As the request layer read answers before: its text was decoded into
    // QString (invalid UTF-8 becoming U+FFFD), so invalid bytes are let
    // through here and replaced when a row reads the text.
    json::parse_options options;
    options.allow_invalid_utf8 = true;
    RecordFinder texts(utf8);
    auto parser = std::make_unique<json::basic_parser<RecordHandler>>(
        options, &record, withTexts ? &texts : nullptr, around);
    json::error_code ec;
    const std::size_t used = parser->write_some(false, utf8.data(), std::size_t(utf8.size()), ec);
    if (!ec && used < std::size_t(utf8.size()))
        ec = json::error::extra_data;
    if (ec)
        throw FormatError(
            QStringLiteral("FormatException: ") + QString::fromStdString(ec.message()), ec == json::error::incomplete);
    return parser->handler().read;
}

} // namespace

Read readRecords(QByteArrayView utf8, const std::function<void(const json::value &)> &record, bool around)
{
    return readWith(utf8, [&record](const json::value &r, QByteArrayView) { record(r); }, false, around);
}

Read readRecordTexts(QByteArrayView utf8, const RecordCall &record, bool around)
{
    return readWith(utf8, record, true, around);
}

json::value keptRecords(QByteArrayView utf8, const RecordKeeper &keep)
{
    json::array kept;
    std::size_t index = 0;
    const Read read = readRecords(
        utf8,
        [&](const json::value &record) {
            // Moved when the keeper made it in memory of its own (a copy of
            // the record, or a part built anew); copied out otherwise.
            if (std::optional<json::value> part = keep(record, index++))
                kept.emplace_back(std::move(*part));
        },
        true);
    if (read.failure)
        std::rethrow_exception(read.failure);
    if (read.data != Data::List)
        return Json::parse(utf8.toByteArray());
    json::object out;
    out.reserve(1 + (read.around.is_object() ? read.around.get_object().size() : 0));
    out.emplace("data", std::move(kept));
    if (read.around.is_object())
        for (const auto &entry : read.around.get_object())
            out.emplace(entry.key(), entry.value());
    return out;
}

QCoro::Task<json::value> keepRecords(QString path, RecordKeeper keep)
{
    auto kept = std::make_shared<json::value>();
    Api::TextReader reader = [kept, keep](QByteArray utf8) -> QCoro::Task<> {
        if (utf8.size() <= inlineLimit) {
            *kept = keptRecords(utf8, keep);
            co_return;
        }
        auto reading = runInBackground(
            [utf8 = std::move(utf8), keep] { return std::make_shared<json::value>(keptRecords(utf8, keep)); });
        *kept = std::move(*co_await settle(reading));
    };
    QCoro::Task<> reading = Api::getText(std::move(path), std::move(reader));
    co_await std::move(reading);
    co_return std::move(*kept);
}

void ReceivedRecords::squeeze()
{
    if (m_text.capacity() - m_text.size() > m_text.size() / 8)
        m_text = QByteArray(m_text.constData(), m_text.size());
}

json::value ReceivedRecords::record(Span s) const
{
    return Json::parse(QString::fromUtf8(m_text.constData() + s.at, s.size));
}

} // namespace ListLoad
