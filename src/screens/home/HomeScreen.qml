import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// The page a signed-in user works in: the shell around the pages of every
// entry, all kept alive; pages tied to the branch are made anew when it changes.
FocusScope {
    id: home
    objectName: "HomeScreen"
    signal loggedOut()
    signal newContractRequested()

    HomeState {
        id: frame
        onLoggedOut: home.loggedOut()
        onNewContractRequested: home.newContractRequested()
    }

    Component.onCompleted: {
        frame.start()
        home.forceActiveFocus()
    }

    // Ctrl+1..9, Ctrl+N and Esc while the focus lies inside the frame.
    Keys.onPressed: (event) => { event.accepted = frame.handleKey(event.key, event.modifiers) }

    readonly property var pages: ({
        "DashboardScreen": dashboardPage, "ContractsScreen": contractsPage, "CustomersScreen": customersPage,
        "CashScreen": cashPage, "DepositsScreen": depositsPage, "PersonalScreen": personalPage,
        "RemindersScreen": remindersPage, "CalculatorScreen": calculatorPage, "ReportsHubScreen": reportsPage,
        "ExpensesScreen": expensesPage, "TreasuryScreen": treasuryPage, "AppraisersScreen": appraisersPage,
        "BranchesScreen": branchesPage, "StaffScreen": staffPage, "PermissionsScreen": permissionsPage,
        "AuditScreen": auditPage, "SettingsScreen": settingsPage
    })

    AppShell {
        id: shell
        anchors.fill: parent
        selectedIndex: frame.currentIndex
        items: frame.entries
        title: frame.title
        subtitle: frame.subtitle
        userName: frame.userName
        initial: frame.initial
        actions: frame.branchSelectorShown ? branchSelector : null
        onSelect: (position) => frame.select(position)
        onLogout: frame.logout()

        StackLayout {
            anchors.fill: parent
            currentIndex: frame.currentIndex
            Repeater {
                model: frame.entries
                delegate: Loader {
                    id: slot
                    required property string page
                    required property string identity
                    sourceComponent: home.pages[page]
                    // A page tied to the branch is made anew when the branch changes.
                    onIdentityChanged: { active = false; active = true }
                }
            }
        }
    }

    Component {
        id: branchSelector
        BranchSelector { home: frame }
    }

    Component { id: dashboardPage; DashboardScreen { onNavigate: (label) => frame.navByLabel(label) } }
    Component { id: contractsPage; ContractsScreen { } }
    Component { id: customersPage; CustomersScreen { } }
    Component { id: cashPage; CashScreen { } }
    Component { id: depositsPage; DepositsScreen { } }
    Component { id: personalPage; PersonalScreen { } }
    Component { id: remindersPage; RemindersScreen { } }
    Component { id: calculatorPage; CalculatorScreen { } }
    Component { id: reportsPage; ReportsHubScreen { } }
    Component { id: expensesPage; ExpensesScreen { } }
    Component { id: treasuryPage; TreasuryScreen { } }
    Component { id: appraisersPage; AppraisersScreen { } }
    Component { id: branchesPage; BranchesScreen { } }
    Component { id: staffPage; StaffScreen { } }
    Component { id: permissionsPage; PermissionsScreen { } }
    Component { id: auditPage; AuditScreen { } }
    Component { id: settingsPage; SettingsScreen { } }
}
