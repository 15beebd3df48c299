/*
 * A dialog over a SourceLibrary. The top box manages the playlist slots, the table shows each
 * catalogue caption with the entry it plays, and the side list chooses an entry, none or automatic
 * matching for the selected caption. Button handlers only call the library. Redrawing follows its
 * signals: slotChanged goes to showSlot, and matched goes to showTable and showEntries. Results
 * that arrive later from worker threads are drawn the same way. Strings come from the language
 * file through text(), with built-in fallbacks.
 */
#include "sources/tsourcesform.h"

#include "settings/settingsfile.h"
#include "sources/sourcelibrary.h"
#include "ui/appcontext.h"
#include "ui/windowutil.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vidmo {

namespace {

// showEntries stops after this many matching entries, so a large set of playlists is narrowed with
// the filter instead of listed whole.
constexpr int kShownEntries = 300; // a filter narrows longer lists
constexpr int kWidth = 720;
constexpr int kHeight = 560;

template <typename T>
T *make(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = make<QPushButton>(parent, name);
    b->setText(text);
    // Not auto-default, so Enter in a line edit does not also press a dialog button; Enter in the
    // address field is wired to addClick instead.
    b->setAutoDefault(false);
    return b;
}

QString entryLabel(const PlaylistEntry &e)
{
    // Unnamed entries show their url. Example: name News and group Info give "News  [Info]"; with
    // no group, just "News".
    const QString name = e.name.isEmpty() ? e.url : e.name;
    return e.group.isEmpty() ? name : name + QStringLiteral("  [") + e.group + u']';
}

} // namespace

TSourcesForm::TSourcesForm(AppContext &ctx, SourceLibrary &library, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_library(library)
{
    setupWindow(this, QStringLiteral("SourcesForm"), kWidth, kHeight, TitleButtons::Close, true);
    setWindowTitle(text("Title", u"Источники каналов"));

    auto *layout = new QVBoxLayout(this);
    auto *lists = make<QGroupBox>(this, "playlistGroup");
    lists->setTitle(text("Playlists", u"Плейлисты (до пяти)"));
    auto *listsLayout = new QVBoxLayout(lists);
    playlistList = make<QListWidget>(lists, "playlistList");
    playlistList->setFixedHeight(96);
    listsLayout->addWidget(playlistList);
    auto *addRow = new QHBoxLayout;
    addressEdit = make<QLineEdit>(lists, "addressEdit");
    addressEdit->setPlaceholderText(text("Address", u"Адрес (http, https) или путь к файлу M3U"));
    addButton = button(lists, "addButton", text("Add", u"Добавить"));
    removeButton = button(lists, "removeButton", text("Remove", u"Удалить"));
    refreshButton = button(lists, "refreshButton", text("Refresh", u"Обновить"));
    addRow->addWidget(addressEdit, 1);
    addRow->addWidget(addButton);
    addRow->addWidget(removeButton);
    addRow->addWidget(refreshButton);
    listsLayout->addLayout(addRow);
    progressBar = make<QProgressBar>(lists, "progressBar");
    progressBar->setTextVisible(false);
    // Range 0..1 at value 0 is an empty, idle bar; showSlot switches ranges as fetches run.
    progressBar->setRange(0, 1);
    progressBar->setValue(0);
    statusLabel = make<QLabel>(lists, "statusLabel");
    statusLabel->setWordWrap(true);
    listsLayout->addWidget(progressBar);
    listsLayout->addWidget(statusLabel);
    layout->addWidget(lists);

    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    channelTable = make<QTableWidget>(this, "channelTable");
    channelTable->setColumnCount(2);
    channelTable->setHorizontalHeaderLabels(
        {text("Channel", u"Канал"), text("Entry", u"Запись плейлиста")});
    channelTable->horizontalHeader()->setStretchLastSection(true);
    channelTable->verticalHeader()->hide();
    channelTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    channelTable->setSelectionMode(QAbstractItemView::SingleSelection);
    channelTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    coverageLabel = make<QLabel>(this, "coverageLabel");
    left->addWidget(channelTable, 1);
    left->addWidget(coverageLabel);
    middle->addLayout(left, 3);

    auto *right = new QVBoxLayout;
    filterEdit = make<QLineEdit>(this, "filterEdit");
    filterEdit->setPlaceholderText(text("Filter", u"Поиск записи"));
    entryList = make<QListWidget>(this, "entryList");
    chooseButton = button(this, "chooseButton", text("Choose", u"Назначить запись"));
    noneButton = button(this, "noneButton", text("NoSource", u"Без источника"));
    automaticButton = button(this, "automaticButton", text("Automatic", u"Автоматически"));
    right->addWidget(filterEdit);
    right->addWidget(entryList, 1);
    right->addWidget(chooseButton);
    right->addWidget(noneButton);
    right->addWidget(automaticButton);
    middle->addLayout(right, 2);
    layout->addLayout(middle, 1);

    closeButton = button(this, "closeButton", text("Close", u"Закрыть"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(closeButton);
    layout->addLayout(bottom);

    connect(addButton, &QPushButton::clicked, this, &TSourcesForm::addClick);
    connect(addressEdit, &QLineEdit::returnPressed, this, &TSourcesForm::addClick);
    connect(removeButton, &QPushButton::clicked, this, &TSourcesForm::removeClick);
    connect(refreshButton, &QPushButton::clicked, this, &TSourcesForm::refreshClick);
    connect(chooseButton, &QPushButton::clicked, this, &TSourcesForm::chooseClick);
    connect(noneButton, &QPushButton::clicked, this, &TSourcesForm::noneClick);
    connect(automaticButton, &QPushButton::clicked, this, &TSourcesForm::automaticClick);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(filterEdit, &QLineEdit::textChanged, this, &TSourcesForm::showEntries);
    // Library signals drive all redrawing: a slot change redraws that slot's row and the status
    // area; a new match or choice rebuilds the table and the entry list.
    connect(&m_library, &SourceLibrary::slotChanged, this, &TSourcesForm::showSlot);
    connect(&m_library, &SourceLibrary::matched, this, &TSourcesForm::showTable);
    connect(&m_library, &SourceLibrary::matched, this, &TSourcesForm::showEntries);
    // Selecting a row passes its index to showSlot, which moves the bar and status line to that
    // slot.
    connect(playlistList, &QListWidget::currentRowChanged, this, &TSourcesForm::showSlot);

    // The slot rows must exist before anything calls playlistList->item().
    showSlots();
    showTable();
    showEntries();
}

TSourcesForm::~TSourcesForm() = default;

QString TSourcesForm::text(const char *key, const char16_t *russian) const
{
    const QString value = m_ctx.lang(QStringLiteral("Sources"), QString::fromLatin1(key));
    // A lookup answer of "0" falls back to the built-in text; key names the line in the Sources
    // section.
    return value == u"0" ? QString::fromUtf16(russian) : value;
}

QString TSourcesForm::errorText(int index) const
{
    const SourceLibrary::Slot &s = m_library.slot(index);
    switch (s.error) {
    case FetchError::None:
        return {};
    case FetchError::Http:
        return text("ErrorHttp", u"сервер ответил ошибкой %1").arg(s.detail);
    case FetchError::TooLarge:
        return text("ErrorTooLarge", u"плейлист больше 20 МиБ");
    case FetchError::Timeout:
        return text("ErrorTimeout", u"сервер перестал отвечать");
    case FetchError::Network:
        return text("ErrorNetwork", u"нет связи с сервером");
    case FetchError::Truncated:
        return text("ErrorTruncated", u"передача оборвалась, плейлист пришёл не целиком");
    case FetchError::NotAPlaylist:
        return text("ErrorNotPlaylist", u"это не плейлист M3U");
    case FetchError::NoFile:
        return text("ErrorNoFile", u"файл не читается");
    }
    return {};
}

QString TSourcesForm::slotText(int index) const
{
    const SourceLibrary::Slot &s = m_library.slot(index);
    switch (s.status) {
    case SourceLibrary::SlotStatus::Empty:
        return {};
    case SourceLibrary::SlotStatus::Loading:
        return text("Loading", u"загрузка…");
    case SourceLibrary::SlotStatus::Failed:
        // A failed slot shows the reason of its last attempt.
        return text("Failed", u"не загружен: %1").arg(errorText(index));
    case SourceLibrary::SlotStatus::Ready:
        break;
    }
    // A Ready slot lists its entry count, then any refused addresses, then either that a refresh
    // is running or that the last one failed while the stored list stays in use.
    QString line = text("Entries", u"записей: %1").arg(s.entries);
    if (s.refused > 0)
        line += QStringLiteral("; ") + text("Refused", u"отклонено адресов: %1").arg(s.refused);
    // The time shown is copyTime, set when the list in use was stored in the cache or fetched.
    if (s.fetching)
        line += QStringLiteral("; ") + text("Updating", u"обновляется…");
    else if (s.error != FetchError::None)
        line += QStringLiteral("; ")
                + text("RefreshFailed", u"обновить не удалось (%1), используется копия от %2")
                      .arg(errorText(index), QLocale().toString(s.copyTime, QLocale::ShortFormat));
    return line;
}

void TSourcesForm::showSlots()
{
    playlistList->clear();
    for (int i = 0; i < SourceLibrary::kSlots; ++i) {
        auto *item = new QListWidgetItem(playlistList);
        // Each row keeps its slot index, and rows stay in slot order, so row and slot numbers
        // match.
        item->setData(Qt::UserRole, i);
    }
    for (int i = 0; i < SourceLibrary::kSlots; ++i)
        showSlot(i);
}

void TSourcesForm::showSlot(int index)
{
    // The index comes from slotChanged or from currentRowChanged, which gives -1 when no row is
    // current; only a valid row is redrawn.
    if (index >= 0 && index < playlistList->count()) {
        const SourceLibrary::Slot &s = m_library.slot(index);
        // Example: slot 0 with an address reads "1. <address> — <status>".
        QString line = QStringLiteral("%1. ").arg(index + 1);
        if (s.address.isEmpty())
            line += text("Free", u"(свободно)");
        else
            line += s.address + QStringLiteral(" — ") + slotText(index);
        playlistList->item(index)->setText(line);
    }
    // The bar and the status line follow the selected playlist, or the one loading.
    int shown = playlistList->currentRow();
    // Example: with row 2 selected and holding an address, progress of slot 4 updates row 4 only
    // and the bar stays on slot 2; with nothing or an empty slot selected, the bar follows the
    // signalled slot.
    if (shown < 0 || m_library.slot(shown).address.isEmpty())
        shown = index;
    if (shown < 0 || shown >= SourceLibrary::kSlots)
        return;
    const SourceLibrary::Slot &s = m_library.slot(shown);
    if (s.fetching && s.total > 0) {
        progressBar->setRange(0, 1000);
        // Progress in thousandths: 5 MiB received of 20 MiB gives 5*1000/20 = 250.
        progressBar->setValue(int(s.received * 1000 / s.total));
    } else if (s.fetching) {
        progressBar->setRange(0, 0); // size unknown: a busy bar
    } else {
        progressBar->setRange(0, 1);
        // Idle: a full bar for a Ready slot, an empty one otherwise.
        progressBar->setValue(s.status == SourceLibrary::SlotStatus::Ready ? 1 : 0);
    }
    statusLabel->setText(s.address.isEmpty() ? QString() : s.address + u'\n' + slotText(shown));
}

void TSourcesForm::showTable()
{
    // The selection is remembered by caption and set again after the rows are refilled.
    const QString selected = selectedCaption();
    const QVector<SourceCaption> &captions = m_library.captions();
    channelTable->setRowCount(int(captions.size()));
    const QString manualMark = text("Manual", u"вручную");
    for (int row = 0; row < int(captions.size()); ++row) {
        const QString &caption = captions[row].caption;
        auto *name = new QTableWidgetItem(caption);
        name->setData(Qt::UserRole, caption);
        channelTable->setItem(row, 0, name);
        const SourceLibrary::Choice choice = m_library.choiceFor(caption);
        QString entry;
        // The second column shows the matched or chosen entry, or else a hand-chosen address that
        // sourceFor still plays, or else the no-source text for a hand choice. An automatic
        // caption with no match stays blank.
        if (choice.entry >= 0)
            entry = entryLabel(m_library.entries()[choice.entry]);
        else if (const auto source = m_library.sourceFor(caption))
            entry = source->url;
        else if (choice.manual)
            entry = text("None", u"без источника");
        if (choice.manual)
            entry += QStringLiteral(" (") + manualMark + u')';
        channelTable->setItem(row, 1, new QTableWidgetItem(entry));
    }
    coverageLabel->setText(
        text("Found", u"Найдено: %1 из %2").arg(m_library.coverage()).arg(captions.size()));
    if (!selected.isEmpty())
        selectCaption(selected);
}

void TSourcesForm::showEntries()
{
    entryList->clear();
    const QString filter = filterEdit->text().trimmed();
    const QVector<PlaylistEntry> &entries = m_library.entries();
    int shown = 0;
    for (const PlaylistEntry &e : entries) {
        // The filter matches the name or tvg name, ignoring case; an empty filter shows everything
        // up to the cap.
        if (!filter.isEmpty() && !e.name.contains(filter, Qt::CaseInsensitive)
            && !e.tvgName.contains(filter, Qt::CaseInsensitive))
            continue;
        auto *item = new QListWidgetItem(entryLabel(e), entryList);
        // The url is what chooseClick stores as the hand choice.
        item->setData(Qt::UserRole, e.url);
        item->setToolTip(e.url);
        if (++shown >= kShownEntries)
            break;
    }
}

QString TSourcesForm::selectedCaption() const
{
    // With no current row, currentRow is -1 and item() gives null, so the result is empty.
    const QTableWidgetItem *item = channelTable->item(channelTable->currentRow(), 0);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TSourcesForm::selectCaption(const QString &caption)
{
    // Every row has a column 0 item, since showTable fills column 0 of each.
    for (int row = 0; row < channelTable->rowCount(); ++row) {
        if (channelTable->item(row, 0)->data(Qt::UserRole).toString() == caption) {
            channelTable->setCurrentCell(row, 0);
            return;
        }
    }
}

void TSourcesForm::addClick()
{
    const QString address = addressEdit->text().trimmed();
    // An empty address is stopped here, so -1 from addPlaylist can only mean all slots are taken.
    if (address.isEmpty())
        return;
    const int index = m_library.addPlaylist(address);
    if (index < 0) {
        statusLabel->setText(text("Full", u"Все пять мест заняты: удалите один плейлист."));
        return;
    }
    addressEdit->clear();
    // The new slot is selected, so the bar and status line follow its load.
    playlistList->setCurrentRow(index);
    showSlot(index);
}

void TSourcesForm::removeClick()
{
    // currentRow is -1 when no row is selected.
    const int index = playlistList->currentRow();
    if (index >= 0)
        m_library.removePlaylist(index);
}

void TSourcesForm::refreshClick()
{
    const int index = playlistList->currentRow();
    if (index >= 0)
        m_library.refresh(index);
}

void TSourcesForm::chooseClick()
{
    const QString caption = selectedCaption();
    const QListWidgetItem *entry = entryList->currentItem();
    // Both a caption row and an entry must be selected.
    if (caption.isEmpty() || !entry)
        return;
    // The library saves the choice and emits matched, which redraws the table.
    m_library.choose(caption, entry->data(Qt::UserRole).toString());
}

void TSourcesForm::noneClick()
{
    const QString caption = selectedCaption();
    if (!caption.isEmpty())
        m_library.chooseNone(caption);
}

void TSourcesForm::automaticClick()
{
    const QString caption = selectedCaption();
    if (!caption.isEmpty())
        m_library.chooseAutomatic(caption);
}

} // namespace vidmo
