#pragma once

#include "common/core/DeviceMessages.h"
#include "tests/support/tcFindChild.h"

#include <QLineEdit>
#include <QStringList>

#include <cstdint>

// The AES67 device record as a unit reports it (message 57).
inline tcIddK7Gui::tcAES67Info Aes67DeviceRecord(uint8_t number, uint32_t address, const char* name)
{
    tcIddK7Gui::tcAES67Info device;
    device.deviceNumber = number;
    device.ipAddress = address;
    device.name = name;
    return device;
}

// What the AES67 Info page shows, field by field: name, address, host unit, device number.
// Header only, as the test support library has no widgets.
inline QStringList Aes67InfoFields(const QWidget& page)
{
    QStringList texts;
    for (const char* name :
         {"lineEdit_name", "lineEdit_ipAddr", "lineEdit_hostTrell", "lineEdit_id"})
        texts << Child<QLineEdit>(page, name)->text();
    return texts;
}
