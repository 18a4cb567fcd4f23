#pragma once

#include <QString>
#include <span>

// The categories of an operating expense: the code the server keeps and the
// name people know it by, in the order the expense sheet offers them. The
// expense sheet and the audit log read this one table.
namespace ExpenseCategories {

struct Category
{
    const char *code;
    const char *label; // UTF-8
};

std::span<const Category> all();
// The name of a category's code; empty for a code the table does not hold.
QString labelOf(const QString &code);

} // namespace ExpenseCategories
