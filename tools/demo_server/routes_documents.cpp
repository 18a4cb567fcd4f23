// Contract documents and receipts as small one-page PDF files, written here
// by hand (the demo server runs without a GUI, so no QPdfWriter).
#include "demo_server.h"

#include <QStringList>

namespace {

// The built-in Helvetica font knows Latin-1 only: Azerbaijani letters become
// their nearest plain letters, anything else a question mark.
QByteArray plainText(const QString &text)
{
    // Letters outside ASCII that aren't listed here turn into question marks, as do control
    // characters such as line breaks.
    static const QHash<QChar, char> nearest {{u'ə', 'e'}, {u'Ə', 'E'}, {u'ş', 's'}, {u'Ş', 'S'}, {u'ç', 'c'},
        {u'Ç', 'C'}, {u'ğ', 'g'}, {u'Ğ', 'G'}, {u'ı', 'i'}, {u'İ', 'I'}, {u'ö', 'o'}, {u'Ö', 'O'}, {u'ü', 'u'},
        {u'Ü', 'U'}, {u'—', '-'}, {u'№', 'N'}};
    QByteArray out;
    // This walks UTF-16 units and gives one byte for each, so a character stored as a surrogate
    // pair, such as an emoji, becomes two question marks.
    for (const QChar ch : text) {
        if (ch.unicode() >= 32 && ch.unicode() < 127)
            out += char(ch.unicode());
        else
            out += nearest.value(ch, '?');
    }
    return out;
}

QByteArray pdfString(const QString &text)
{
    QByteArray s = plainText(text);
    // Parentheses delimit a PDF string, so those in the text are escaped. Backslashes must be
    // doubled first, or the ones added before the parentheses would be doubled as well: `a(b` has
    // to end as `a\(b`.
    s.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    return '(' + s + ')';
}

// A valid PDF 1.4 file: one A4 page with a heading and lines of text.
QByteArray onePagePdf(const QString &heading, const QStringList &lines)
{
    // Positions are in points from the page's lower left corner, so y falls as the text goes down.
    QByteArray content = "BT /F1 18 Tf 56.69 770 Td " + pdfString(heading) + " Tj ET\n";
    double y = 735;
    // Each line is its own text block, which makes its position absolute and not relative to the
    // line before. Nothing wraps or starts a second page: the nine lines of a payment receipt end
    // at 735 - 8 * 18 = 591, but a 42nd line would fall below the page's edge.
    for (const QString &line : lines) {
        content += "BT /F1 11 Tf 56.69 " + QByteArray::number(y, 'f', 2) + " Td " + pdfString(line) + " Tj ET\n";
        y -= 18;
    }
    // An object's number is its place in this list plus one, and references such as `5 0 R` rely
    // on it; inserting or moving an entry means renumbering them.
    const QList<QByteArray> objects {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] "
        "/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    // The comment line with four bytes above 127 tells transfer tools that the file is binary.
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is noted before the object is written, since the table must point at its
        // first byte. The header takes 15 bytes, so object 1 starts at 15.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count includes entry 0, the head of the free list, so five objects give six entries.
    // Every entry must be exactly 20 bytes, which is why a space stands before each line end and
    // offsets are padded to ten digits.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype off : offsets)
        pdf += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    // `startxref` gives the byte where the table begins, so `xref` had to be taken before the
    // table was added.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QString amount(const json::object &o, std::string_view key)
{
    return QString::number(Json::number(o, key).value_or(0), 'f', 2) + QStringLiteral(" AZN");
}

// Negative positions count from the end, so the prefix before the route doesn't matter. In
// `/contracts/7/payments/3/receipt`, -4 gives 7 and -2 gives 3. Text that isn't a number gives 0.
qint64 segmentId(const QString &path, int fromEnd)
{
    return path.section(QLatin1Char('/'), fromEnd, fromEnd).toLongLong();
}

} // namespace

QByteArray DemoServer::documentPdf(const QString &heading, const QStringList &lines)
{
    return onePagePdf(heading, lines);
}

void DemoServer::installDocumentRoutes()
{
    const auto contractLines = [this](const json::object &c) {
        QString customer;
        // A contract may carry its customer as a nested object or only as an id to look up. If
        // neither gives a name, the line stays empty.
        if (const json::value *cu = c.if_contains("customer"); cu && cu->is_object())
            customer = Json::text(*cu, "full_name");
        else if (const json::object *listed = find("customers", Json::integer(c, "customer_id").value_or(0)))
            customer = Json::text(*listed, "full_name");
        return QStringList {QStringLiteral("Varnel Rorozuv - demo"),
            QStringLiteral("Muqavile: ") + Json::text(c, "number"), QStringLiteral("Musteri: ") + customer,
            QStringLiteral("Kredit: ") + amount(c, "credit_amount"),
            QStringLiteral("Muddet: %1 ay").arg(Json::integer(c, "term_months").value_or(0)),
            QStringLiteral("Tarix: ") + Json::text(c, "start_date")};
    };
    const auto pdfReply = [](const QByteArray &pdf) { return Reply::raw(200, pdf, "application/pdf"); };

    route(QStringLiteral("GET"), QStringLiteral("/contracts/*/pdf"),
        [this, contractLines, pdfReply](const RecordedRequest &req, json::object &) {
            const json::object *c = find("contracts", segmentId(req.path, -2));
            if (!c)
                return message(404, QStringLiteral("Müqavilə tapılmadı."));
            return pdfReply(documentPdf(QStringLiteral("Lombard muqavilesi"), contractLines(*c)));
        });

    route(QStringLiteral("GET"), QStringLiteral("/contracts/*/receipt"),
        [this, contractLines, pdfReply](const RecordedRequest &req, json::object &) {
            const json::object *c = find("contracts", segmentId(req.path, -2));
            if (!c)
                return message(404, QStringLiteral("Müqavilə tapılmadı."));
            return pdfReply(documentPdf(QStringLiteral("Qebz"), contractLines(*c)));
        });

    route(QStringLiteral("GET"), QStringLiteral("/contracts/*/payments/*/receipt"),
        [this, contractLines, pdfReply](const RecordedRequest &req, json::object &) {
            const json::object *c = find("contracts", segmentId(req.path, -4));
            if (!c)
                return message(404, QStringLiteral("Müqavilə tapılmadı."));
            const qint64 paymentId = segmentId(req.path, -2);
            const json::value *payments = c->if_contains("payments");
            const json::value *payment = nullptr;
            // Only this contract's own payments are searched, so the id of another contract's
            // payment ends in a 404. The pointer leads into the contract's array and holds only
            // while that array is unchanged.
            if (payments && payments->is_array())
                for (const json::value &p : payments->get_array())
                    if (Json::integer(p, "id") == paymentId)
                        payment = &p;
            if (!payment)
                return message(404, QStringLiteral("Ödəniş tapılmadı."));
            QStringList lines = contractLines(*c);
            lines << QStringLiteral("Odenis: %1").arg(paymentId)
                  << QStringLiteral("Mebleg: ") + amount(payment->get_object(), "amount")
                  << QStringLiteral("Odenis tarixi: ") + Json::text(*payment, "paid_at");
            return pdfReply(documentPdf(QStringLiteral("Odenis qebzi"), lines));
        });
}
