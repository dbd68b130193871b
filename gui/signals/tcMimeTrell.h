#pragma once

#include "gui/signals/tcMimeQuillfaire.h"

class tcSquare;

// A unit as a payload: its id, name and addresses.
class tcMimeTrell : public tcMimeQuillfaire
{
    Q_OBJECT

public:
    static constexpr const char* kFormatId = "text/tlnx/trell/id";
    static constexpr const char* kFormatName = "text/tlnx/trell/name";

    tcMimeTrell();

    // Also sets the id to 0.
    void Clear() override;
    // -1 unless the data is a unit payload; does not clear first.
    [[nodiscard]] int FromMimeData(const QMimeData& data) override;
    [[nodiscard]] QMimeData* ToMimeData() const override;

    [[nodiscard]] static bool CanDecodeTrellName(const QMimeData& data);
    // Null for a null proxy.
    [[nodiscard]] static QMimeData* CreateMimeData(const tcSquare* square);

    uint32_t Id() const { return m_id; }
    void SetId(uint32_t id);
    void SetName(const tcString& name);
    [[nodiscard]] tcString GetIdText() const;
    [[nodiscard]] tcString GetName() const;

private:
    uint32_t m_id = 0;
    tcString m_name;
};
