#pragma once

#include <QException>
#include <QString>
#include <chrono>

// Every failure in the program is an exception carrying a message text.
// The text form ("Exception: " and the message) is what screens show.
class AppError : public QException
{
public:
    explicit AppError(QString message);

    QString message() const { return m_message; }
    virtual QString text() const { return QStringLiteral("Exception: ") + m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    void raise() const override { throw *this; }
    AppError *clone() const override { return new AppError(*this); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A failure of the local database (SQL, storage, an unreadable stored value).
// `code` is SQLite's primary result code (0 when the failure is not SQLite's).
class DbError : public AppError
{
public:
    explicit DbError(QString message, int code = 0) : AppError(std::move(message)), m_code(code) { }
    int code() const { return m_code; }
    // What became of the database's work, in words: "diskdə yer yoxdur".
    QString words() const;
    // The file itself is damaged (or is no database).
    bool damaged() const;
    void raise() const override { throw *this; }
    DbError *clone() const override { return new DbError(*this); }

private:
    int m_code;
};

// A failure of this computer (its disk, its database) said in words of the
// program's own: shown as it is, without the "Exception: " of the server's.
class LocalError : public AppError
{
public:
    using AppError::AppError;
    QString text() const override { return message(); }
    void raise() const override { throw *this; }
    LocalError *clone() const override { return new LocalError(*this); }
};

// An answer of the server with an error status; the message is the server's.
// `fromServer`: the answer was the server's JSON (a map); an error page of
// something else on the way (a network's sign-in page, a proxy) is not.
class ApiError : public AppError
{
public:
    ApiError(QString message, int status, bool fromServer = true)
        : AppError(std::move(message)), m_status(status), m_fromServer(fromServer)
    { }
    int status() const { return m_status; }
    bool fromServer() const { return m_fromServer; }
    // The server refused the change itself: its JSON answer with a status
    // from 400 to 499, other than 401 (the session), 408 and 429 (try later).
    // Anything else (5xx, a gateway's page) leaves unknown whether it took it.
    bool refused() const
    {
        return m_fromServer && m_status >= 400 && m_status <= 499 && m_status != 401 && m_status != 408
            && m_status != 429;
    }
    void raise() const override { throw *this; }
    ApiError *clone() const override { return new ApiError(*this); }

private:
    int m_status;
    bool m_fromServer;
};

// Text that is not JSON. `incomplete` when it breaks off inside a value, as
// an answer cut short in transit does.
class FormatError : public AppError
{
public:
    FormatError(QString message, bool incomplete) : AppError(std::move(message)), m_incomplete(incomplete) { }
    bool incomplete() const { return m_incomplete; }
    void raise() const override { throw *this; }
    FormatError *clone() const override { return new FormatError(*this); }

private:
    bool m_incomplete;
};

// The server could not be reached: no connection, a refused connection, a
// failed name look-up, the request's time-out, or a transport error.
class NetworkError : public AppError
{
public:
    NetworkError(QString message, bool timedOut) : AppError(std::move(message)), m_timedOut(timedOut) { }
    bool timedOut() const { return m_timedOut; }
    void raise() const override { throw *this; }
    NetworkError *clone() const override { return new NetworkError(*this); }

private:
    bool m_timedOut;
};

// The message of a request that never reached the server, in place of the
// toolkit's English text: "Server tapılmadı" when the server's name could not
// be looked up, "Serverə qoşulmaq mümkün olmadı" for every other failure to
// connect (refused, unreachable, closed, a failed secure handshake). The
// argument is a QNetworkReply::NetworkError.
QString networkFailureMessage(int networkError);
// The request layer's other words for a request that did not reach the
// server: its time-out, a line too slow to go on, an answer cut short.
QString timedOutMessage(std::chrono::milliseconds limit);
QString tooSlowMessage();
QString answerCutShortMessage();
// Whether a message as a screen shows it ("Exception: " and the message,
// perhaps after "Xəta: ") is one of those: the server could not be reached.
bool isConnectionFailureText(QString text);

// The text form of any exception as the screens show it.
QString errorText(const std::exception &e);
// The text form of the exception being handled (for catch (...) blocks).
QString currentErrorText();
