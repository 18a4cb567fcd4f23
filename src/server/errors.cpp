#include "errors.h"

#include <QNetworkReply>

AppError::AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) { }

QString networkFailureMessage(int networkError)
{
    switch (networkError) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return QStringLiteral("Server tapılmadı");
    default:
        return QStringLiteral("Serverə qoşulmaq mümkün olmadı");
    }
}

QString errorText(const std::exception &e)
{
    if (auto *app = dynamic_cast<const AppError *>(&e))
        return app->text();
    return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
}

QString currentErrorText()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("Exception: unknown error");
    }
}
