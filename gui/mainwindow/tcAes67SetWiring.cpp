#include "gui/mainwindow/tcAes67SetWiring.h"

#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcTreeNavigation.h"

#include <QTabWidget>

tcAes67SetWiring::tcAes67SetWiring(tcK7AppWidget& window, const tcK7TabSets& tabs,
                                   tcTreeNavigation& navigation, tcSquareManager& hub)
{
    QObject::connect(tabs.set_widget(tcK7TabSets::kAes67Set), &QTabWidget::currentChanged, &window,
                     &tcK7AppWidget::slot_aes67_tab_change);
    QObject::connect(&hub, &tcSquareManager::sig_square_AES67_info, &navigation,
                     &tcTreeNavigation::slot_square_AES67_info);
}
