/*
 * Answers from one constant table, either whole or one label at a time by a case-sensitive search
 * on the code.
 */
#include "expense_categories.h"

namespace ExpenseCategories {

namespace {

constexpr Category table[] = {
    {"rent", "İcarə"},
    {"salary", "Əmək haqqı"},
    {"utilities", "Kommunal (işıq/su/qaz)"},
    {"communication", "Rabitə / internet"},
    {"tax", "Vergi / rüsum"},
    {"security", "Mühafizə"},
    {"maintenance", "Təmir / xidmət"},
    {"supplies", "Ofis ləvazimatı"},
    {"transport", "Nəqliyyat"},
    {"other", "Digər"},
};

} // namespace

// The span views static storage, so callers may keep it; its order is the table's.
std::span<const Category> all() { return table; }

QString labelOf(const QString &code)
{
    for (const Category &c : table)
        if (code == QLatin1String(c.code))
            return QString::fromUtf8(c.label);
    return {};
}

} // namespace ExpenseCategories
