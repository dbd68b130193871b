// The "Peripheral Devices" tab with 500 rows, every one with a launch cell, while the template
// folder holds 50 files: a full repaint of the table and a scroll through it a page at a time,
// once with every cell reading the folder again, once with the templates in memory, and once as
// the page draws them itself, in the same run. Goal: under 16 ms a frame.
#include "common/core/DeviceMessages.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/appbase/tcProductTemplates.h"
#include "gui/comm/tcSquare.h"
#include "gui/db/tcDbController.h"
#include "gui/monitoring/tc3rdPartyModel.h"
#include "gui/monitoring/tcSysTab3rdPartyDev.h"
#include "gui/widgets/tcIconManager.h"
#include "gui/widgets/tcPageContext.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcLaunchTemplateFolder.h"
#include "tests/support/tcTestPrefs.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <utility>

namespace {

constexpr int kUnit = 1;
constexpr int kRows = 500;
constexpr int kTemplates = 50;

const tcPageContext* g_context = nullptr;
const tcLaunchTemplateFolder* g_folder = nullptr;

QByteArray VendorOf(int n)
{
    return "Vendor" + QByteArray::number(n % 10);
}
QByteArray ProductOf(int n)
{
    return "Product" + QByteArray::number(n % 35);
}

// Row k is device k + 1 of vendor k % 10 and product k % 35; template i names vendor i % 10 and
// product i % 35, so most rows have one program, some two and some none.
std::vector<tcPeripheralInfo> Devices()
{
    std::vector<tcPeripheralInfo> devices;
    for (int k = 0; k < kRows; ++k) {
        tcPeripheralInfo device;
        device.deviceNumber = uint8_t(k % 255 + 1);
        device.ipAddress = 0x0A000000u + uint32_t(k);
        device.port = uint16_t(4000 + k);
        device.connected = k % 3 != 0;
        device.name = "Device " + std::to_string(k);
        device.vendor = VendorOf(k).toStdString();
        device.product = ProductOf(k).toStdString();
        devices.push_back(device);
    }
    return devices;
}

enum class teLookup {
    Rereading,
    InMemory,
    Page
};

// The page with its 500 rows, shown; its launch cells count the programs as `lookup` says.
class tcBenchPage
{
public:
    explicit tcBenchPage(teLookup lookup) : m_page(*g_context)
    {
        // Device ids repeat past 255: each unit's report gives up to 255 rows.
        const std::vector<tcPeripheralInfo> devices = Devices();
        for (size_t k = 0; k < devices.size(); ++k)
            m_page.UpdateDevice(int(k / 255) + kUnit, devices[k]);
        if (lookup != teLookup::Page)
            m_page.Table().setItemDelegateForColumn(
                tc3rdPartyModel::kLaunch,
                new tcLaunchCellDelegate(Count(lookup),
                                         tcLaunchCellDelegate::ProductColumns(
                                             tc3rdPartyModel::kVendor, tc3rdPartyModel::kProduct),
                                         &m_page));
        m_page.resize(1400, 900);
        m_page.show();
        QApplication::processEvents();
    }

    QTableView& Table() { return m_page.Table(); }
    int Launchable() const
    {
        int count = 0;
        for (int row = 0; row < m_page.Model().rowCount(); ++row) {
            const QModelIndex cell = m_page.Model().index(row, tc3rdPartyModel::kVendor);
            count +=
                tcProductTemplates(g_folder->Templates())
                        .Load(cell.data().toString(),
                              cell.siblingAtColumn(tc3rdPartyModel::kProduct).data().toString())
                        .empty()
                    ? 0
                    : 1;
        }
        return count;
    }

private:
    static tcLaunchCellDelegate::tfProgramCount Count(teLookup lookup)
    {
        const QString folder = g_folder->Templates();
        if (lookup == teLookup::Rereading)
            return [folder](const QString& vendor, const QString& product) {
                return int(tcProductTemplates(folder).Load(vendor, product).size());
            };
        auto counts = std::make_shared<std::map<std::pair<QString, QString>, int>>();
        for (int k = 0; k < kRows; ++k) {
            const QString vendor = VendorOf(k);
            const QString product = ProductOf(k);
            (*counts)[{vendor, product}] =
                int(tcProductTemplates(folder).Load(vendor, product).size());
        }
        return [counts](const QString& vendor, const QString& product) {
            const auto found = counts->find({vendor, product});
            return found != counts->end() ? found->second : 0;
        };
    }

    tcSysTab3rdPartyDev m_page;
};

void Repaint(benchmark::State& state, teLookup lookup)
{
    tcBenchPage page(lookup);
    QWidget& viewport = *page.Table().viewport();
    for (auto _ : state)
        viewport.repaint();
    state.counters["rows launchable"] = page.Launchable();
}

// A page down at each frame, from the top again at the end.
void Scroll(benchmark::State& state, teLookup lookup)
{
    tcBenchPage page(lookup);
    QScrollBar& bar = *page.Table().verticalScrollBar();
    QWidget& viewport = *page.Table().viewport();
    int frames = 0;
    for (auto _ : state) {
        bar.setValue(bar.value() >= bar.maximum() ? 0 : bar.value() + bar.pageStep());
        viewport.repaint();
        ++frames;
    }
    state.counters["pages"] = double(bar.maximum()) / std::max(1, bar.pageStep()) + 1;
}

BENCHMARK_CAPTURE(Repaint, rereading, teLookup::Rereading)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Repaint, in_memory, teLookup::InMemory)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Repaint, page, teLookup::Page)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scroll, rereading, teLookup::Rereading)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scroll, in_memory, teLookup::InMemory)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scroll, page, teLookup::Page)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tcLaunchTemplateFolder folder;
    bool written = folder.IsValid();
    for (int i = 0; i < kTemplates && written; ++i)
        written = folder.AddTemplate(QStringLiteral("%1.%2.Tool%3.ini")
                                         .arg(QString(VendorOf(i)), QString(ProductOf(i)))
                                         .arg(i),
                                     VendorOf(i), ProductOf(i), "%1 %2");
    if (!written) {
        std::fprintf(stderr, "cannot write the template folder\n");
        return 1;
    }
    qputenv("K7_COMMON_APPDATA", folder.Root().toUtf8());
    g_folder = &folder;
    tcTestPrefs prefs;
    tcAppGlobalBase global;
    tcFakeHubReader units;
    units.AddUnit(kUnit);
    units.AddUnit(kUnit + 1);
    // The built-in pictures: the icon folders are empty.
    tcIconManager icons(QDir(folder.Root() + "/3picons"), QDir(folder.Root() + "/surfaces"));
    tcPageContext context{units, tcDbController::GetInstance(), global, units.State()};
    context.prefs = &prefs.Prefs();
    context.icons = &icons;
    g_context = &context;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
