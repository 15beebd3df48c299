#pragma once

#include "ui/appcontext.h"

#include <QVector>

#include <memory>
#include <vector>

class QWidget;

namespace vidmo {

class LocalPages;
class SkinEngine;
class SourceLibrary;
class SettingsFile;

// The program block: creates every window once, in the fixed order (later
// windows read what earlier ones set up), and destroys them in reverse.
class ProgramBlock final
{
public:
    explicit ProgramBlock(Services services);
    ~ProgramBlock();

    ProgramBlock(const ProgramBlock &) = delete;
    ProgramBlock &operator=(const ProgramBlock &) = delete;

    AppContext &context() { return m_ctx; }

    void createWindows();
    // Centres the main window on the screen and shows it.
    void showMainWindow();

    QVector<QWidget *> windowsInCreationOrder() const;

private:
    AppContext m_ctx;
    std::unique_ptr<SkinEngine> m_skins;
    // What the web views show where a load fails; they read it until the end.
    std::unique_ptr<LocalPages> m_localPages;
    // Outlive the windows, which play from them.
    std::unique_ptr<SettingsFile> m_sourcesSettings;
    std::unique_ptr<SourceLibrary> m_sources;
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

} // namespace vidmo
