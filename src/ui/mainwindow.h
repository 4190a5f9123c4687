#pragma once

#include "catalogue/celleditor.h"
#include "catalogue/picturelistmodel.h"
#include "celleditorbinding.h"
#include "folderscanjob.h"
#include "mainwindowform.h"

#include <QMainWindow>

#include <memory>

namespace cmcheck {

class Desktop;
class Dialogs;

// The one window. It only wires: each control's event goes to one function of a subsystem,
// and what comes back is shown. The operator is asked and told through dialogs and desktop.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    // dataDir: where the size table and the settings live.
    MainWindow(Dialogs& dialogs, Desktop& desktop, const QString& dataDir, QWidget* parent = nullptr);

    [[nodiscard]] const MainWindowForm& form() const { return m_form; }
    [[nodiscard]] PictureListModel& pictures() { return m_pictures; }
    [[nodiscard]] const PictureListModel& pictures() const { return m_pictures; }

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Keeps the outer size, frame included, at the layout's once the platform tells the frame.
    void fitOuterSize();
    // Once every control exists: title, cell editor, first page.
    void startUp();
    // 按钮1: pick a folder and list every file below it.
    void scanFolder();
    void showScanResult();
    // 选择框10: tick or untick every row.
    void tickAll(bool ticked);
    // Row notification of 超级列表框1: the current row's file in the file manager.
    void revealCurrentFile();

    Dialogs& m_dialogs;
    Desktop& m_desktop;
    QString m_dataDir;
    MainWindowForm m_form;
    PictureListModel m_pictures;
    CellEditor m_cellEditor;
    // Goes before the widgets, so that their destruction commits nothing.
    std::unique_ptr<CellEditorBinding> m_cellEditorBinding;
    FolderScanJob m_scan;
};

} // namespace cmcheck
