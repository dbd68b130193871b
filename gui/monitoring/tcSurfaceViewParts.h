#pragma once

#include "gui/monitoring/tcDeviceSortProxy.h"
#include "gui/monitoring/tcLaunchCellDelegate.h"
#include "gui/monitoring/tcStatusDotDelegate.h"
#include "gui/monitoring/tcSurfaceModel.h"
#include "gui/monitoring/tcSurfaceOffModel.h"

// The sorts, status dots and launch cells of the "Surfaces" tab's two tables.

class tcSurfaceSortFilterProxyModel : public tcDeviceSortProxy
{
public:
    explicit tcSurfaceSortFilterProxyModel(QObject* parent)
        : tcDeviceSortProxy(tcSurfaceModel::kColAddress, parent)
    {}
};

class tcSurfaceOffSortFilterProxyModel : public tcDeviceSortProxy
{
public:
    explicit tcSurfaceOffSortFilterProxyModel(QObject* parent)
        : tcDeviceSortProxy(tcSurfaceOffModel::kColAddress, parent)
    {}
};

// A surface's state as a dot: green good, yellow warning, red error, none for any other value.
class tcSurfStatusViewDelegate : public tcStatusDotDelegate
{
public:
    explicit tcSurfStatusViewDelegate(QObject* parent) : tcStatusDotDelegate(StateColour, parent) {}

    static QColor StateColour(const QVariant& display)
    {
        switch (display.toInt()) {
        case tcSurfaceModel::kGood:
            return Qt::green;
        case tcSurfaceModel::kWarning:
            return Qt::yellow;
        case tcSurfaceModel::kError:
            return Qt::red;
        default:
            return {};
        }
    }
};

// The programs configured for surfaces are found under the vendor "Surface" and the surface's type.
class tcSurfLaunchViewDelegate : public tcLaunchCellDelegate
{
public:
    static constexpr const char* kVendor = "Surface";

    tcSurfLaunchViewDelegate(const tcDeviceLauncher& launcher, QObject* parent)
        : tcLaunchCellDelegate(
              launcher, FixedVendor(QLatin1String(kVendor), tcSurfaceModel::kColType), parent)
    {}
};
