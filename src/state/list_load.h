#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "api.h"
#include "background.h"
#include "freed_memory.h"
#include "json_util.h"
#include "list_rows.h"

// Loading a long list (contracts, customers, journals, audit entries): the
// answer's text is read record by record straight into the list's compact
// rows, off the interface thread when it is large, and is stored in the
// response cache as it was received. The decoded answer is never held whole:
// at any time only one record of it exists as a json::value.
//
// A list's rows are a type Rows with
//   void append(const json::value &record); // throws when the record cannot be shown
//   [[noreturn]] static void notAList();     // throws: `data` is there but is not a list
//   void finish();                           // the last record was appended; may throw
//                                            // when the list as a whole cannot be shown
// A state class then loads with
//   Rows rows = co_await ticket(ListLoad::load<Rows>(path));
// Rows that hand a record on as it was received (to a page that reads more
// of it than the list) keep the answer's text instead of json values: they
// take the whole text first and then each record with its own text in it,
//   void keepText(const QByteArray &utf8);
//   void append(const json::value &record, QByteArrayView text);
// Rows that show figures the list comes with take the answer's other
// entries once the last record is in, before finish():
//   void around(const json::value &answer); // the answer's map without `data`; may throw
namespace ListLoad {

// An answer up to this size is decoded where it arrives (well within one
// frame); a larger one on the thread pool.
constexpr qsizetype inlineLimit = 256 * 1024;

// What `data` of an answer held.
enum class Data {
    Absent,   // no `data`, `data` null, or the answer is not a map: no rows
    List,     // a list, whose records were handed over
    NotAList, // something else
};

struct Read
{
    Data data = Data::Absent;
    // What the record handler threw first; no record was handed over after it.
    std::exception_ptr failure;
    // When asked for: the entries of the answer's map other than its first
    // `data`, in order (the figures a list comes with); null when the
    // answer is not a map.
    json::value around;
};

// Reads the answer's text (UTF-8 JSON) and hands each record of its `data`
// list, in order, to `record`; the value lives only for the call. Throws
// AppError with the parser's message when the text is not JSON (the whole
// text is checked, also after a record failed). Only the first `data` of the
// answer counts.
Read readRecords(
    QByteArrayView utf8, const std::function<void(const json::value &)> &record, bool around = false);
// The same, with each record's own text (from its first character to its
// last, a view into `utf8`) beside it.
Read readRecordTexts(QByteArrayView utf8,
    const std::function<void(const json::value &, QByteArrayView text)> &record, bool around = false);

// The answer's text as rows that hand records on keep it (shared with the
// request layer, not copied), and where each record lies in it.
class ReceivedRecords
{
public:
    // Where a record lies in the text, as a pool's span does in its text.
    using Span = TextPool::Span;

    void keep(const QByteArray &utf8) { m_text = utf8; }
    // Where a record's text, a view into the kept text, lies.
    Span spanOf(QByteArrayView record) const
    {
        return {quint32(record.data() - m_text.constData()), quint32(record.size())};
    }
    // Once the last record is in: an answer that grew as it arrived may
    // hold much more room than text, and is then copied without it.
    void squeeze();
    // The record at a span, read as the request layer reads an answer: the
    // text decoded first (invalid UTF-8 becoming U+FFFD), then parsed.
    json::value record(Span s) const;

private:
    QByteArray m_text;
};

template<typename Rows>
concept TakesAround = requires(Rows rows, const json::value &around) { rows.around(around); };

template<typename Rows>
concept KeepsRecordTexts = requires(Rows rows, const json::value &record, QByteArrayView text, const QByteArray &all) {
    rows.keepText(all);
    rows.append(record, text);
};

// A failure of a record that counts only once every record has been seen
// (a list whose records must all be maps says so before any record's
// values): the first one is kept and thrown by rethrow(), from finish().
class LaterFailure
{
public:
    template<typename Check> void check(Check check)
    {
        if (m_first)
            return;
        try {
            check();
        } catch (...) {
            m_first = std::current_exception();
        }
    }
    bool failed() const { return bool(m_first); }
    void rethrow() const
    {
        if (m_first)
            std::rethrow_exception(m_first);
    }

private:
    std::exception_ptr m_first;
};

template<typename Rows> struct Decoded
{
    Rows rows;
    std::exception_ptr failure; // the answer is JSON but its rows cannot be shown
};

// The rows of an answer's text. Throws only when the text is not JSON.
template<typename Rows> Decoded<Rows> decode(const QByteArray &utf8)
{
    Decoded<Rows> d;
    Read read;
    constexpr bool around = TakesAround<Rows>;
    if constexpr (KeepsRecordTexts<Rows>) {
        d.rows.keepText(utf8);
        read = readRecordTexts(
            utf8, [&d](const json::value &r, QByteArrayView text) { d.rows.append(r, text); }, around);
    } else {
        read = readRecords(utf8, [&d](const json::value &r) { d.rows.append(r); }, around);
    }
    d.failure = read.failure;
    if (!d.failure) {
        try {
            if (read.data == Data::NotAList)
                Rows::notAList();
            if constexpr (around)
                d.rows.around(read.around);
            d.rows.finish();
        } catch (...) {
            d.failure = std::current_exception();
        }
    }
    if (d.failure)
        d.rows = Rows();
    return d;
}

namespace detail {
template<typename Rows> QCoro::Task<> decodeInto(std::shared_ptr<Decoded<Rows>> out, QByteArray utf8)
{
    if (utf8.size() <= inlineLimit) {
        *out = decode<Rows>(utf8);
        co_return;
    }
    auto work = runInBackground([utf8]() { return decode<Rows>(utf8); });
    *out = co_await settle(work);
}
} // namespace detail

// A long list of which a page keeps a part (the first few records, a few
// fields of each): a read of the request layer like load(), whose records
// are read one at a time, off the interface thread when the answer is large,
// and handed to `keep` with their position; what it returns is kept, a copy
// in memory of its own. The answer comes back as a map of the kept records
// under `data` followed by the answer's other entries; an answer whose
// `data` is absent or no list comes back whole, as Api::get gives it, for
// the page to say what is wrong. The answer is never held whole as a tree.
using RecordKeeper = std::function<std::optional<json::value>(const json::value &record, std::size_t index)>;
QCoro::Task<json::value> keepRecords(QString path, RecordKeeper keep);
// The same on an answer's text (UTF-8 JSON), where it is: throws AppError
// with the parser's message when the text is not JSON.
json::value keptRecords(QByteArrayView utf8, const RecordKeeper &keep);

// Loads the list at `path` (a read of the request layer: from the server, or
// from the cache while it cannot be reached). Throws what Api::get throws,
// and what the rows throw when the answer's records cannot be shown.
template<typename Rows> QCoro::Task<Rows> load(QString path)
{
    // What the last load and the screens freed goes back first, and what
    // this one frees when it ends.
    FreedMemory::keepLargeBlocksApart();
    FreedMemory::release();
    auto out = std::make_shared<Decoded<Rows>>();
    // Named, not written inside the co_await (GCC 12 would destroy the
    // capturing lambda twice).
    Api::TextReader reader = [out](QByteArray utf8) { return detail::decodeInto<Rows>(out, std::move(utf8)); };
    QCoro::Task<> reading = Api::getText(std::move(path), std::move(reader));
    co_await std::move(reading);
    FreedMemory::release();
    if (out->failure)
        std::rethrow_exception(out->failure);
    co_return std::move(out->rows);
}

} // namespace ListLoad
