#include "initials.h"

#include <QTextBoundaryFinder>

QString avatarInitial(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    qsizetype end = 1;
    // Two characters below the combining marks (every Azerbaijani letter
    // among them) never join into one, unless they are a CR and an LF: no
    // boundary search for the common case of a long list.
    if (name.size() > 1 && !(name[0].unicode() < 0x300 && name[1].unicode() < 0x300 && name[0] != u'\r')) {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
        const qsizetype next = graphemes.toNextBoundary();
        end = next > 0 ? next : name.size();
    }
    QString first = name.left(end);
    if (first[0] == u'i')
        first[0] = QChar(0x0130); // İ
    return first.toUpper();
}
