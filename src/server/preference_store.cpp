/*
 * Each call opens its own QSettings, so no state is held here between calls. Reading turns an
 * unusable value into nothing, while a failed write throws.
 */
#include "preference_store.h"
#include "errors.h"
#include "private_files.h"

#include <QSettings>

Q_LOGGING_CATEGORY(lcPrefs, "varnel.prefs", QtWarningMsg)

namespace PreferenceStore {

std::optional<bool> boolean(const QString &key)
{
    const QSettings s;
    const QVariant v = s.value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // The match is exact: "True" or "1" gives nothing, and the caller's default then applies.
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString();
        if (t == QLatin1String("true"))
            return true;
        if (t == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

void setBoolean(const QString &key, bool value)
{
    QSettings s;
    s.setValue(key, value);
    // setValue() alone may leave the change in memory; sync() writes it out, so status() is asked
    // after it.
    s.sync();
    if (s.status() != QSettings::NoError)
        throw AppError(QStringLiteral("Tənzimləmə yadda saxlanmadı: %1").arg(key));
}

void makePrivate() { PrivateFiles::makeSettingsPrivate(QSettings().fileName()); }

} // namespace PreferenceStore
