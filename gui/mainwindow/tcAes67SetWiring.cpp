#include "gui/mainwindow/tcAes67SetWiring.h"

#include "gui/aes67/tcAES67SignalsDlg.h"
#include "gui/comm/tcCommandSenders.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcTreeNavigation.h"
#include "gui/widgets/tcPageContext.h"

#include <QTabWidget>
#include <QTextEdit>

tcAes67SetWiring::tcAes67SetWiring(tcK7AppWidget& window, const tcK7TabSets& tabs,
                                   tcTreeNavigation& navigation, const tcPageContext& context)
{
    QObject::connect(tabs.set_widget(tcK7TabSets::kAes67Set), &QTabWidget::currentChanged, &window,
                     &tcK7AppWidget::slot_aes67_tab_change);
    if (context.hub != nullptr)
        QObject::connect(context.hub, &tcSquareManager::sig_square_AES67_info, &navigation,
                         &tcTreeNavigation::slot_square_AES67_info);

    for (int page : {tcK7TabSets::kAes67SourcesPage, tcK7TabSets::kAes67DestinationsPage}) {
        auto* signalsPage = qobject_cast<tcAES67SignalsDlg*>(tabs.aes67_page(page));
        if (signalsPage == nullptr)
            continue;
        // The target is the page's own browser or null; the window writes into it at once.
        QObject::connect(signalsPage, &tcAES67SignalsDlg::sig_show_details, &window,
                         [&window](int kind, quint32 id, QTextEdit* target) {
                             window.update_details(kind, int(id), -1, target);
                         });
        if (context.senders == nullptr)
            continue;
        // The records live on the page's stack during the emission: the hub encodes them at once.
        QObject::connect(signalsPage, &tcAES67SignalsDlg::sig_send_tcp_signal, context.senders,
                         &tcCommandSenders::slot_send_tcp_signal, Qt::DirectConnection);
        QObject::connect(signalsPage, &tcAES67SignalsDlg::sig_send_tcp_delete_signal,
                         context.senders, &tcCommandSenders::slot_send_tcp_delete_signal);
        QObject::connect(signalsPage, &tcAES67SignalsDlg::sig_send_add_associated_connects,
                         context.senders, &tcCommandSenders::slot_send_add_associated_connects,
                         Qt::DirectConnection);
        QObject::connect(signalsPage, &tcAES67SignalsDlg::sig_send_del_associated_connects,
                         context.senders, &tcCommandSenders::slot_send_del_associated_connects);
    }
}
