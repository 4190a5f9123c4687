#pragma once

#include "dialogs.h"

namespace cmcheck {

// The dialogs made of Qt widgets: the same on every platform, in Qt's Chinese texts.
class WidgetDialogs final : public Dialogs {
public:
    [[nodiscard]] QString chooseFolder(QWidget* parent, const QString& title) override;
    void showMessage(QWidget* parent, const QString& text) override;
};

} // namespace cmcheck
