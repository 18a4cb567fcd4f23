#pragma once

#include <QString>

// The letter of an avatar: the first character (grapheme cluster) of a name
// in capitals, with the Azerbaijani capitals (i becomes İ, ı becomes I); "?"
// for an empty name. The one rule for every list and sheet that shows one.
QString avatarInitial(const QString &name);
