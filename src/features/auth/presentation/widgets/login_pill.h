#pragma once

#include "theme/icon_fonts.h"
#include "features/auth/presentation/widgets/glass_surface.h"

// A fully rounded frosted pill with a white icon and label, on the brand panel.
class LoginPill : public GlassSurface {
    Q_OBJECT
public:
    LoginPill(const IconGlyph& icon, const QString& label, QWidget* parent = nullptr);
};
