import QtQuick
import Varnel

PlaceholderScreen {
    objectName: "AuditScreen"
    title: "Hərəkət jurnalı"
}
