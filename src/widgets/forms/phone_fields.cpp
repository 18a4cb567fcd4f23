/*
 * Keeps an ordered list of texts as a flat list model whose labels are computed from the row
 * number, not stored. Each change of the rows is enclosed in the model's begin and end calls, and
 * countChanged follows only after them, so whoever listens reads the new count.
 */
#include "phone_fields.h"

int PhoneFields::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant PhoneFields::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_texts.size())
        return {};
    if (role == TextRole)
        return m_texts.at(index.row());
    if (role == LabelRole)
        return QStringLiteral("Əlavə telefon ") + QString::number(index.row() + 1);
    return {};
}

QHash<int, QByteArray> PhoneFields::roleNames() const { return {{TextRole, "text"}, {LabelRole, "label"}}; }

void PhoneFields::setTexts(QStringList texts)
{
    beginResetModel();
    m_texts = std::move(texts);
    endResetModel();
    Q_EMIT countChanged();
}

void PhoneFields::add()
{
    const int at = count();
    beginInsertRows({}, at, at);
    m_texts.append(QString());
    endInsertRows();
    Q_EMIT countChanged();
}

void PhoneFields::remove(int position)
{
    if (position < 0 || position >= count())
        return;
    beginRemoveRows({}, position, position);
    m_texts.removeAt(position);
    endRemoveRows();
    // Removing row 1 of 4 leaves 3, so rows 1 and 2 are relabelled. Removing the last row leaves
    // position equal to count(), with nothing after it.
    if (position < count()) // the fields after it are numbered anew
        Q_EMIT dataChanged(index(position), index(count() - 1), {LabelRole});
    Q_EMIT countChanged();
}

void PhoneFields::setText(int position, const QString &text)
{
    if (position < 0 || position >= count() || m_texts.at(position) == text)
        return;
    m_texts[position] = text;
    Q_EMIT dataChanged(index(position), index(position), {TextRole});
}
