#pragma once

#include <QLatin1String>

// The permission keys of the user's record, as the server names them, for
// Permissions::can(). Each gate of the interface names one of these, never
// the key's text.
namespace PermissionKey {

inline constexpr QLatin1String contractsView {"contracts.view"};
inline constexpr QLatin1String contractsCreate {"contracts.create"};
inline constexpr QLatin1String contractsEdit {"contracts.edit"};
inline constexpr QLatin1String customersView {"customers.view"};
inline constexpr QLatin1String customersCreate {"customers.create"};
inline constexpr QLatin1String paymentsAccept {"payments.accept"};
inline constexpr QLatin1String paymentsEdit {"payments.edit"};
inline constexpr QLatin1String documentsPrint {"documents.print"};
inline constexpr QLatin1String reportsView {"reports.view"};
inline constexpr QLatin1String expensesManage {"expenses.manage"};
inline constexpr QLatin1String staffManage {"staff.manage"};
inline constexpr QLatin1String auditView {"audit.view"};
inline constexpr QLatin1String settingsManage {"settings.manage"};
inline constexpr QLatin1String goldPricesView {"gold_prices.view"};

} // namespace PermissionKey

// The modules this computer can switch off, for Permissions::moduleOn() and
// setModule(); each is stored in the preferences under its key.
namespace ModuleKey {

inline constexpr QLatin1String cashDesk {"kassa"};
inline constexpr QLatin1String deposits {"deposit"};
inline constexpr QLatin1String personalAccounts {"personal"};
inline constexpr QLatin1String treasury {"treasury"};

} // namespace ModuleKey
