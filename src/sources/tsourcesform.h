#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace vidmo {

struct AppContext;
class SourceLibrary;

// "Источники каналов": the user's playlists, and for every channel of the
// catalogue the entry it plays, matched or chosen by hand.
class TSourcesForm final : public QDialog
{
    Q_OBJECT

public:
    TSourcesForm(AppContext &ctx, SourceLibrary &library, QWidget *parent = nullptr);
    ~TSourcesForm() override;

    QListWidget *playlistList = nullptr;
    QLineEdit *addressEdit = nullptr;
    QPushButton *addButton = nullptr, *removeButton = nullptr, *refreshButton = nullptr;
    QProgressBar *progressBar = nullptr;
    QLabel *statusLabel = nullptr;
    QTableWidget *channelTable = nullptr;
    QLabel *coverageLabel = nullptr;
    QLineEdit *filterEdit = nullptr;
    QListWidget *entryList = nullptr;
    QPushButton *chooseButton = nullptr, *noneButton = nullptr, *automaticButton = nullptr;
    QPushButton *closeButton = nullptr;

    // The caption of the table row selected, or empty.
    QString selectedCaption() const;
    void selectCaption(const QString &caption);

    void addClick();
    void removeClick();
    void refreshClick();
    void chooseClick();
    void noneClick();
    void automaticClick();

private:
    QString text(const char *key, const char16_t *russian) const;
    QString slotText(int index) const;
    QString errorText(int index) const;
    void showSlots();
    void showSlot(int index);
    void showTable();
    void showEntries();

    AppContext &m_ctx;
    SourceLibrary &m_library;
};

} // namespace vidmo
