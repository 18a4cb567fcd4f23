#pragma once

#include <QException>
#include <QString>

// Every failure in the program is an exception carrying a message text.
// The text form ("Exception: " and the message) is what screens show.
class AppError : public QException
{
public:
    explicit AppError(QString message);

    QString message() const { return m_message; }
    QString text() const { return QStringLiteral("Exception: ") + m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    void raise() const override { throw *this; }
    AppError *clone() const override { return new AppError(*this); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A failure of the local database (SQL, storage, an unreadable stored value).
class DbError : public AppError
{
public:
    using AppError::AppError;
    void raise() const override { throw *this; }
    DbError *clone() const override { return new DbError(*this); }
};

// The text form of any exception as the screens show it.
QString errorText(const std::exception &e);
// The text form of the exception being handled (for catch (...) blocks).
QString currentErrorText();
