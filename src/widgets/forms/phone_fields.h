#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The extra phone fields of a form (a customer's, a branch's), in their order: each with its
// text and its label "Əlavə telefon <n>", n counted from 1. A removed field
// takes its text with it and the ones after it are numbered anew.
class PhoneFields : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TextRole = Qt::UserRole + 1, LabelRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_texts.size()); }

    QStringList texts() const { return m_texts; }
    void setTexts(QStringList texts);

    // The add button: appends an empty field.
    Q_INVOKABLE void add();
    // A field's remove button.
    Q_INVOKABLE void remove(int position);
    Q_INVOKABLE void setText(int position, const QString &text);

Q_SIGNALS:
    void countChanged();

private:
    QStringList m_texts;
};
