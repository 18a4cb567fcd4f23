#pragma once

#include <QString>

// What a form's check refused: the field it names (the objectName the view
// gives it, which the refusal keeps in sight and marks) and why, in words.
struct FieldRefusal
{
    QString field;
    QString text;
};
