#include "gui/mainwindow/tcAes67SetWiring.h"

#include "gui/aes67/tcAES67SignalsDlg.h"
#include "gui/comm/tcCommandSenders.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcSystemTreeWiring.h"
#include "gui/mainwindow/tcTreeNavigation.h"
#include "gui/widgets/tcPageContext.h"

#include <QTabWidget>
#include <QTextEdit>

namespace {

// The Sources or the Destinations page: its details, and its commands while there are senders.
void WireSignals(tcK7AppWidget& window, tcAES67SignalsDlg& signalsPage, tcCommandSenders* senders)
{
    // The target is the page's own browser or null; the window writes into it at once.
    QObject::connect(&signalsPage, &tcAES67SignalsDlg::sig_show_details, &window,
                     [&window](int kind, quint32 id, QTextEdit* target) {
                         window.update_details(kind, int(id), -1, target);
                     });
    if (senders == nullptr)
        return;
    // The records live on the page's stack during the emission: the hub encodes them at once.
    QObject::connect(&signalsPage, &tcAES67SignalsDlg::sig_send_tcp_signal, senders,
                     &tcCommandSenders::slot_send_tcp_signal, Qt::DirectConnection);
    QObject::connect(&signalsPage, &tcAES67SignalsDlg::sig_send_tcp_delete_signal, senders,
                     &tcCommandSenders::slot_send_tcp_delete_signal);
    QObject::connect(&signalsPage, &tcAES67SignalsDlg::sig_send_add_associated_connects, senders,
                     &tcCommandSenders::slot_send_add_associated_connects, Qt::DirectConnection);
    QObject::connect(&signalsPage, &tcAES67SignalsDlg::sig_send_del_associated_connects, senders,
                     &tcCommandSenders::slot_send_del_associated_connects);
}

} // namespace

tcAes67SetWiring::tcAes67SetWiring(tcK7AppWidget& window, const tcK7TabSets& tabs,
                                   tcSystemTreeWiring& tree, const tcPageContext& context)
{
    QObject::connect(tabs.set_widget(tcK7TabSets::kAes67Set), &QTabWidget::currentChanged,
                     &tree.navigation(), &tcTreeNavigation::slot_aes67_tab_change);
    if (context.hub != nullptr)
        QObject::connect(context.hub, &tcSquareManager::sig_square_AES67_info, &tree.navigation(),
                         &tcTreeNavigation::slot_square_AES67_info);
    for (int page : {tcK7TabSets::kAes67SourcesPage, tcK7TabSets::kAes67DestinationsPage}) {
        if (auto* signalsPage = qobject_cast<tcAES67SignalsDlg*>(tabs.aes67_page(page)))
            WireSignals(window, *signalsPage, context.senders);
    }
}
