// User-scope data protection of Windows (DPAPI).
#include "secret_store.h"
#include "errors.h"

#include <windows.h>
#include <dpapi.h>

namespace SecretStore {

QString keyFilePath() { return {}; }

void forgetKeyForTesting() { }

QString protect(const QByteArray &plain)
{
    DATA_BLOB in {DWORD(plain.size()), reinterpret_cast<BYTE *>(const_cast<char *>(plain.constData()))};
    DATA_BLOB out {};
    if (!CryptProtectData(&in, L"Varnel Rorozuv", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        throw AppError(QStringLiteral("The value could not be protected"));
    const QByteArray bytes(reinterpret_cast<const char *>(out.pbData), qsizetype(out.cbData));
    LocalFree(out.pbData);
    return QString(marker) + QString::fromLatin1(bytes.toBase64());
}

std::optional<QByteArray> unprotect(const QString &stored)
{
    if (!isProtected(stored))
        return std::nullopt;
    QByteArray raw = QByteArray::fromBase64(stored.mid(marker.size()).toLatin1());
    DATA_BLOB in {DWORD(raw.size()), reinterpret_cast<BYTE *>(raw.data())};
    DATA_BLOB out {};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    QByteArray plain(reinterpret_cast<const char *>(out.pbData), qsizetype(out.cbData));
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return plain;
}

} // namespace SecretStore
