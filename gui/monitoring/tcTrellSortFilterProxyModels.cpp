#include "gui/monitoring/tcTrellSortFilterProxyModels.h"

#include "gui/monitoring/tcTrellModel.h"
#include "gui/monitoring/tcTrellStatusModel.h"

tcTrellSortFilterProxyModel::tcTrellSortFilterProxyModel(QObject* parent)
    : tcSysViewSortProxy(parent)
{
    SortUnsigned(tcTrellModel::kColIpAddress, tcTrellModel::kIpRole);
    SortSigned(tcTrellModel::kColClockMaster, tcTrellModel::kClockKeyRole);
}

tcTrellStatusSortFilterProxyModel::tcTrellStatusSortFilterProxyModel(QObject* parent)
    : tcSysViewSortProxy(parent)
{
    SortUnsigned(tcTrellStatusModel::kColIpAddress, tcTrellStatusModel::kIpRole);
    SortUnsigned(tcTrellStatusModel::kColTemperature, tcTrellStatusModel::kTemperatureRole);
    SortUnsigned(tcTrellStatusModel::kColCpu, tcTrellStatusModel::kCpuRole);
    SortUnsigned(tcTrellStatusModel::kColUptime, tcTrellStatusModel::kUptimeRole);
}
