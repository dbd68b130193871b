#pragma once

#include "gui/signals/tcMimeQuillfaire.h"

struct tcSurfaceInfo;

// A control surface as a payload: its name and address.
class tcMimeSurface : public tcMimeQuillfaire
{
    Q_OBJECT

public:
    static constexpr const char* kFormatName = "text/tlnx/surf/name";

    tcMimeSurface();

    // -1 unless the data is a surface payload; does not clear first.
    [[nodiscard]] int FromMimeData(const QMimeData& data) override;
    [[nodiscard]] QMimeData* ToMimeData() const override;

    // Null for a null record.
    [[nodiscard]] static QMimeData* CreateMimeData(const tcSurfaceInfo* surface);

    [[nodiscard]] tcString GetName() const;
    void SetName(const tcString& name);

private:
    tcString m_name;
};
