#pragma once

#include <QString>
#include <QStringView>

// The one form in which every search the program filters itself compares
// texts, the typed text and what it is looked for in alike: lower case
// regardless of locale, with the four Azerbaijani and Turkish i's (İ, I, ı,
// i) one letter, so that "QIZI" finds "qızı", "ılqar" finds "Ilqar" and
// "İSMAY" finds "İsmayılova". Every other character is lowered as it stands.
QString searchFold(QStringView text);
