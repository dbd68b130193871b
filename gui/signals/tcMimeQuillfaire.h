#pragma once

#include "common/core/tcString.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <bitset>
#include <cstdint>

class QAction;
class QMimeData;

// An extra entry a caller adds to the field menu of a signal payload.
struct tcMimeFieldLabel
{
    tcString label;
    int field = 0;
};

// One entry of the field menu; the action is made when the menu is shown.
struct tcMimeChoice
{
    int id = -1;
    QString label;
    QAction* action = nullptr;
};

// What travels between the program's widgets by drag and drop and the clipboard: a QMimeData whose
// formats all begin with "text/tlnx/" and hold short 8-bit texts. A payload is a value holder that
// a builder fills and turns into a new QMimeData, or that a receiver fills from one; every field
// counts only while its present flag is set. Field numbers are shared by all payload classes.
// GUI thread only.
class tcMimeQuillfaire : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFieldCount = 100;
    enum teField : int {
        kFieldIp = 0,
        kFieldMac = 1,
        kFieldId = 5,
        kFieldName = 6,
        kFieldLocation = 7,
        kFieldAudioWires = 8,
        kFieldLioWires = 9,
        kFieldAliasBase = 10,
        kFieldMeterStream = 11,
        kFieldSilence = 12,
    };
    static constexpr const char* kFormatMimeType = "text/tlnx/mimetype";
    static constexpr const char* kFormatIp = "text/tlnx/ipaddr";
    static constexpr const char* kFormatMac = "text/tlnx/macaddr";

    // `className` is written as the payload's mime type.
    explicit tcMimeQuillfaire(const char* className, QObject* parent = nullptr);

    // Every field absent.
    virtual void Clear();
    // 0 when the data was taken, -1 when it is not this payload. The base takes the address
    // fields without looking at the mime type.
    [[nodiscard]] virtual int FromMimeData(const QMimeData& data);
    // A new QMimeData owned by the caller, with the present fields.
    [[nodiscard]] virtual QMimeData* ToMimeData() const;
    // The field menu entries for `fields` and `extra`, which ChooseField shows; none here.
    [[nodiscard]] virtual QList<tcMimeChoice>
    FieldChoices(const QList<int>& fields, const QList<tcMimeFieldLabel>& extra) const;
    // The text of the entry `id` that FieldChoices offered; empty for any other id.
    [[nodiscard]] virtual tcString ChoiceText(int id, const QList<tcMimeFieldLabel>& extra) const;

    // The data has "text/tlnx/mimetype" with exactly `className`.
    [[nodiscard]] static bool IsMimeType(const QMimeData& data, const char* className);

    bool IsPresent(int field) const;
    const tcString& MimeType() const { return m_mimeType; }
    void SetIp(uint32_t address);
    void SetMac(const uint8_t mac[6]);
    [[nodiscard]] tcString GetIpText() const;
    [[nodiscard]] tcString GetMacText() const;

protected:
    void SetPresent(int field) { m_present.set(static_cast<size_t>(field)); }
    // The format's bytes, or false when the data lacks it.
    static bool Take(const QMimeData& data, const char* format, QByteArray& value);
    // Writes `value` as `format` when `field` is present.
    void Put(QMimeData& data, int field, const char* format, const QByteArray& value) const;

private:
    tcString m_mimeType;
    std::bitset<kFieldCount> m_present;
    uint32_t m_ip = 0;
    std::array<uint8_t, 6> m_mac{};
};
