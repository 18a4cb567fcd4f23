#include "list_load.h"
#include "errors.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value_stack.hpp>

namespace ListLoad {

namespace {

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

    explicit RecordHandler(const std::function<void(const json::value &)> *record)
        : m_record(record), m_records(m_buffer, sizeof m_buffer)
    { }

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
        return true;
    }
    bool on_key(json::string_view s, std::size_t, json::error_code &)
    {
        if (m_building) {
            m_stack.push_key(s);
        } else if (m_depth == 1) {
            m_key.append(s.data(), s.size());
            m_dataNext = m_key == "data" && !m_dataSeen;
            m_key.clear();
        }
        return true;
    }

    bool on_string_part(json::string_view s, std::size_t, json::error_code &)
    {
        if (!m_building && recordHere())
            startRecord();
        if (m_building)
            m_stack.push_chars(s);
        return true;
    }
    bool on_string(json::string_view s, std::size_t, json::error_code &)
    {
        return scalar([&] { m_stack.push_string(s); }, Data::NotAList);
    }
    bool on_number_part(json::string_view, json::error_code &) { return true; }
    bool on_int64(std::int64_t i, json::string_view, json::error_code &)
    {
        return scalar([&] { m_stack.push_int64(i); }, Data::NotAList);
    }
    bool on_uint64(std::uint64_t u, json::string_view, json::error_code &)
    {
        return scalar([&] { m_stack.push_uint64(u); }, Data::NotAList);
    }
    bool on_double(double d, json::string_view, json::error_code &)
    {
        return scalar([&] { m_stack.push_double(d); }, Data::NotAList);
    }
    bool on_bool(bool b, json::error_code &)
    {
        return scalar([&] { m_stack.push_bool(b); }, Data::NotAList);
    }
    bool on_null(json::error_code &)
    {
        return scalar([&] { m_stack.push_null(); }, Data::Absent);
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
        ++m_depth;
        return true;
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
        } else if (m_inData && m_depth == 1) {
            m_inData = false;
        }
        return true;
    }

    template<typename Push> bool scalar(Push push, Data asData)
    {
        if (m_building) {
            push();
            if (m_depth == 2) // a record that is a text, number, true, false or null
                finishRecord();
        } else if (recordHere()) {
            startRecord();
            push();
            finishRecord();
        } else if (m_depth == 1 && m_dataNext) {
            dataValue(asData);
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
                (*m_record)(record);
            } catch (...) {
                read.failure = std::current_exception();
            }
        }
        m_records.release();
    }

    const std::function<void(const json::value &)> *m_record;
    unsigned char m_buffer[8192];
    json::monotonic_resource m_records; // one record at a time
    json::value_stack m_stack;
    std::string m_key; // a key of the top-level map being read
    int m_depth = 0;   // open maps and lists
    bool m_dataNext = false;
    bool m_dataSeen = false;
    bool m_inData = false;
    bool m_building = false;
};

} // namespace

Read readRecords(QByteArrayView utf8, const std::function<void(const json::value &)> &record)
{
    // As the request layer read answers before: its text was decoded into
    // QString (invalid UTF-8 becoming U+FFFD), so invalid bytes are let
    // through here and replaced when a row reads the text.
    json::parse_options options;
    options.allow_invalid_utf8 = true;
    auto parser = std::make_unique<json::basic_parser<RecordHandler>>(options, &record);
    json::error_code ec;
    const std::size_t used = parser->write_some(false, utf8.data(), std::size_t(utf8.size()), ec);
    if (!ec && used < std::size_t(utf8.size()))
        ec = json::error::extra_data;
    if (ec)
        throw AppError(QStringLiteral("FormatException: ") + QString::fromStdString(ec.message()));
    return parser->handler().read;
}

} // namespace ListLoad
