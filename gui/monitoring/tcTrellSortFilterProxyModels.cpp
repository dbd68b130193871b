/*
 * Registers, for each column whose text would sort wrongly, the model role that holds its number;
 * the comparing itself is left to the base class.
 */
#include "gui/monitoring/tcTrellSortFilterProxyModels.h"

#include "gui/monitoring/tcTrellModel.h"
#include "gui/monitoring/tcTrellStatusModel.h"

tcTrellSortFilterProxyModel::tcTrellSortFilterProxyModel(QObject* parent)
    : tcSysViewSortProxy(parent)
{
    SortUnsigned(tcTrellModel::kColIpAddress, tcTrellModel::kRoleIp);
    SortSigned(tcTrellModel::kColClockMaster, tcTrellModel::kRoleClockKey);
}

tcTrellStatusSortFilterProxyModel::tcTrellStatusSortFilterProxyModel(QObject* parent)
    : tcSysViewSortProxy(parent)
{
    SortUnsigned(tcTrellStatusModel::kColIpAddress, tcTrellStatusModel::kRoleIp);
    SortUnsigned(tcTrellStatusModel::kColTemperature, tcTrellStatusModel::kRoleTemperature);
    SortUnsigned(tcTrellStatusModel::kColCpu, tcTrellStatusModel::kRoleCpu);
    SortUnsigned(tcTrellStatusModel::kColUptime, tcTrellStatusModel::kRoleUptime);
}
