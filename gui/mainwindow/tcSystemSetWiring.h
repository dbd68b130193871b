#pragma once

#include <functional>

class tcCommAnnounce;
class tcErrorSplitter;
class tcK7AppWidget;
class tcK7TabSets;
class tcSystemSetTopics;
class tcSystemTreeWiring;
struct tcPageContext;

// Every connection between the hub, the system database, the pages of the System tab set, the
// crosspoint pages (the Crosspoint page, the salvo frame and each floating crosspoint), the topic
// classes behind them and the main window; also the hub's reports that reach the window beside
// the pages (the log lines, the console's lines). A page that is not built is left out.
//
// Built by the window once its pages and the set's topics exist; the window, its tab sets, the
// topics, the tree's classes, the error panel and what the context names outlive it, and the
// connections go with their ends. GUI thread only.
class tcSystemSetWiring
{
public:
    // What the wiring asks of the window beside its signals and slots.
    struct tcHost
    {
        // The announcement channel; null before it is made and after the close sequence.
        std::function<tcCommAnnounce*()> announce;
        // The item the Details pane shows is drawn anew, unless the window is closing.
        std::function<void()> detailsStale;
        // The Details pane is drawn anew from its last item, once per burst of calls.
        std::function<void()> redrawDetails;
    };

    tcSystemSetWiring(tcK7AppWidget& window, tcK7TabSets& tabs, tcSystemSetTopics& topics,
                      tcSystemTreeWiring& tree, tcErrorSplitter& errors,
                      const tcPageContext& context, tcHost host);
};
