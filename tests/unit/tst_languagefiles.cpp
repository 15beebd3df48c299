// Checks the five shipped language files: every key the program reads is there
// with a real text, nothing else is, the language captions the settings file
// stores are untouched, the category captions can be told apart, and every
// other text is translated, with its placeholder kept.

#include "settings/inifile.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QTest>

namespace {

// One row of kKeys, naming a key as the program spells it. onlyKnownKeys compares section and key
// with exact case, so a file that spells them differently is reported even if the reader would
// still find the text.
struct KeyRow
{
    // Section name without brackets, as it must appear between "[" and "]" in every language file.
    const char *section;
    // Key name left of "=" in the file. The same key name may recur under different sections, as
    // with OK under Settings and Dialog.
    const char *key;
    // Text the relabelled control carries at design time; Russian.lng must
    // match it exactly. Empty where the control has none.
    const char *designText;
};

// Every key the program reads from a language file. Where one key feeds
// several controls, the design text is that of the first.
const KeyRow kKeys[] = {
    {"Settings", "SettingsForm", "Настройки"},
    {"Settings", "About", "О программе"},
    {"Settings", "Setting", "Настройки"},
    {"Settings", "noVideo", "Нет видео"},
    {"Settings", "proxySetting", "Настройки прокси"},
    {"Settings", "updates", "Обновления"},
    {"Settings", "timer", "Таймер"},
    {"Settings", "language", "Язык"},
    {"Settings", "minimizeapplication", "Сворачивать приложение"},
    {"Settings", "Closedsection", "Закрытый раздел"},
    {"Settings", "design", "Оформление"},
    {"Settings", "Ontop", "Поверх всех окон"},
    {"Settings", "Inthesystemtray", "В системный трей"},
    {"Settings", "IntheTaskbar", "В панель задач"},
    {"Settings", "turnon", "Включить"},
    {"Settings", "turnoff", "Выключить"},
    {"Settings", "ip", "Адрес:"},
    {"Settings", "port", "Порт:"},
    {"Settings", "Useproxysettings", "Использовать настройки прокси"},
    {"Settings", "Savetheconnectionsettings", "Сохранить настройки соединения"},
    {"Settings", "Closetheprogramafter", "Закрыть программу через "},
    {"Settings", "minutes", "минут"},
    {"Settings", "confirm", "Подтвердить"},
    {"Settings", "Theprogramwillbeclosedafter", "Программа будет закрыта через "},
    {"Settings", "seconds", "секунд"},
    {"Settings", "reset", "Сброс"},
    {"Settings", "ToviewtheTVchannelsyouneed", "Для просмотра телеканалов необходимы:"},
    {"Settings", "AdobeFlashPlayerforInternetExplorer", "Adobe Flash Player"},
    {"Settings", "Install", "Установить"},
    {"Settings", "Help", "Помощь"},
    {"Settings", "Download", "Скачать"},
    {"Settings", "Yourversion", "Ваша версия программы"},
    {"Settings", "Crucialversion", "Актуальная версия программы"},
    {"Settings", "StatusDownloads", "Статус загрузки"},
    {"Settings", "Russian", "Русский [Ru]"},
    {"Settings", "Ukrainian", "Украинский [Ua]"},
    {"Settings", "English", "Английский [En]"},
    {"Settings", "Belarusian", "Белорусский [Blr]"},
    {"Settings", "Chinese", "Китайский [Chi]"},
    {"Settings", "usethepassword", "Использовать пароль"},
    {"Settings", "OldPassword", "Старый пароль"},
    {"Settings", "OK", "ОК"},
    {"Settings", "Exit", "Выход"},
    {"Settings", "Programlanguage", "Язык программы"},
    {"Settings", "Check", "Проверить"},
    {"Settings", "bit32", "32 Бит"},
    {"Settings", "bit64", "64 Бит"},
    {"Category", "public", "Общественные"},
    {"Category", "radio", "Радио"},
    {"Category", "music", "Музыкальные"},
    {"Category", "entertainment", "Развлечения"},
    {"Category", "Research", "Научные"},
    {"Category", "Sport", "Спорт"},
    {"Category", "movie", "Кино"},
    {"Category", "Cartoons", "Мультики"},
    {"Category", "Records", "Записи"},
    {"Category", "foreign", "Зарубежные"},
    {"Category", "back", "Назад"},
    {"Category", "Ukrainian", ""},
    {"Category", "CISa", ""},
    {"Category", "CISb", ""},
    {"Category", "Miscellaneous", ""},
    {"Category", "erotica", ""},
    {"Category", "Porn", ""},
    {"Hint", "Settings", "Настройки"},
    {"Hint", "TVProgram", "ТВ программа"},
    {"Hint", "Closedsection", "Закрытый раздел"},
    {"Hint", "favorites", "Избранное"},
    {"Hint", "Donations", "Помощь проекту"},
    {"Hint", "Help", "Помощь"},
    {"About", "Version", "Версия %1"},
    {"About", "Slogan", "Интернет-телевидение и радио в одном окне."},
    {"About", "Contact", "Связь с авторами: %1"},
    {"Radio", "Record", "Записать радио"},
    {"Radio", "StopRecording", "Остановить запись"},
    {"Radio", "MyRadio", "Мое радио"},
    {"Radio", "MiniRadio", "Запуск минирадио"},
    {"Radio", "RadioOff", "Выключить радио"},
    {"Radio", "BackToPlayer", "Вернуться к Vidmo Player"},
    {"Radio", "Volume", "Громкость"},
    {"Radio", "RecordName", "Ведите название для записываемого файла"},
    {"Radio", "Saved", "Запись сохранена: %1"},
    {"Radio", "NothingPlays", "Запись невозможна: сейчас не играет ни одна радиостанция."},
    {"Radio", "EncoderFailed", "Не удалось запустить кодировщик lame, запись не начата."},
    {"Radio", "EncoderStopped",
     "Запись остановлена: кодировщик lame завершил работу (%1). Возможно, диск заполнен или в "
     "папку нельзя записывать."},
    {"Dialog", "OK", "OK"},
    {"Dialog", "Cancel", "Cancel"},
    {"MyRadio", "StationName", "Название радиостанции"},
    {"MyRadio", "StationAddress", "Ссылка на радиостанцию"},
    {"MyRadio", "Add", "Добавить"},
    {"MyRadio", "Delete", "Удалить радиостанцию"},
    {"MyRadio", "FieldsMissing", "Некорректно заполнены обязательные поля"},
    {"MyRadio", "NoFreeSlot", "Нет свободных кнопок"},
    {"Favorites", "Close", "Закрыть"},
    {"Favorites", "Clear", "Очистить"},
    {"Donation", "Text",
     "Если вам понравилась программа и вы хотите помочь дальнейшему развитию, то вы можете "
     "перечислить любую сумму на кошельки:"},
    {"Donation", "YandexMoney", "Яндекс.Деньги"},
    {"Donation", "SendSMS", "      Отправить      SMS"},
    {"Login", "Login", "Логин"},
    {"Login", "Password", "Пароль"},
    {"Login", "SignIn", "Авторизироваться"},
    {"Countries", "Georgia", "Грузия"},
    {"Countries", "Kazakhstan", "Казахстан"},
    {"Countries", "Armenia", "Армения"},
    {"Countries", "Belarus", "Беларусь"},
    {"Countries", "Azerbaijan", "Азербайджан"},
    {"Message", "AddtoFavorites", "Добавить в Избранное"},
    {"Message", "Password", "Для перехода в этот раздел необходимо ввести пароль"},
    {"Message", "incorrectpassword", ""},
    {"Message", "changes", ""},
    {"Message", "ErrorSecretCode", ""},
    {"Message", "Donotenteravalueoftrue", ""},
    {"Message", "ErrorUpgrade", ""},
    {"Message", "NoFavorite", ""},
    {"Message", "somethingiswrong", ""},
    {"RadioStatus", "Connecting", "Подключение…"},
    {"RadioStatus", "Unavailable", "Станция недоступна"},
    // The pages of our own that the web views show where a load failed.
    {"LocalPages", "StartHeading", "Добро пожаловать в Vidmo Player!"},
    {"LocalPages", "StartServer",
     "Сервер программы сейчас недоступен, поэтому вы видите эту страницу. Смотреть и слушать "
     "каналы можно и без него."},
    {"LocalPages", "StartFirst", "С чего начать:"},
    {"LocalPages", "StartCategory", "Выберите категорию в ряду кнопок над этой страницей."},
    {"LocalPages", "StartChannel", "Нажмите на канал в списке справа: он откроется здесь."},
    {"LocalPages", "StartSources",
     "Чтобы добавить свой источник каналов, откройте окно настроек (кнопка «Настройки» внизу "
     "окна) и перейдите к источникам каналов."},
    {"LocalPages", "TitleText",
     "Выберите канал в списке справа. Каналы некоторых сайтов открываются в отдельном окне."},
    {"LocalPages", "FailedHeading", "Страница не открылась"},
    {"LocalPages", "FailedText",
     "Не удалось загрузить страницу. Проверьте подключение к Интернету и попробуйте ещё раз."},
    {"LocalPages", "Address", "Адрес:"},
    {"Sources", "Title", "Источники каналов"},
    {"Sources", "Playlists", "Плейлисты (до пяти)"},
    {"Sources", "Address", "Адрес (http, https) или путь к файлу M3U"},
    {"Sources", "Add", "Добавить"},
    {"Sources", "Remove", "Удалить"},
    {"Sources", "Refresh", "Обновить"},
    {"Sources", "Channel", "Канал"},
    {"Sources", "Entry", "Запись плейлиста"},
    {"Sources", "Filter", "Поиск записи"},
    {"Sources", "Choose", "Назначить запись"},
    {"Sources", "NoSource", "Без источника"},
    {"Sources", "Automatic", "Автоматически"},
    {"Sources", "Close", "Закрыть"},
    {"Sources", "ErrorHttp", "сервер ответил ошибкой %1"},
    {"Sources", "ErrorTooLarge", "плейлист больше 20 МиБ"},
    {"Sources", "ErrorTimeout", "сервер перестал отвечать"},
    {"Sources", "ErrorNetwork", "нет связи с сервером"},
    {"Sources", "ErrorTruncated", "передача оборвалась, плейлист пришёл не целиком"},
    {"Sources", "ErrorNotPlaylist", "это не плейлист M3U"},
    {"Sources", "ErrorNoFile", "файл не читается"},
    {"Sources", "Loading", "загрузка…"},
    {"Sources", "Failed", "не загружен: %1"},
    {"Sources", "Entries", "записей: %1"},
    {"Sources", "Refused", "отклонено адресов: %1"},
    {"Sources", "Updating", "обновляется…"},
    {"Sources", "RefreshFailed", "обновить не удалось (%1), используется копия от %2"},
    {"Sources", "Free", "(свободно)"},
    {"Sources", "Manual", "вручную"},
    {"Sources", "None", "без источника"},
    {"Sources", "Found", "Найдено: %1 из %2"},
    {"Sources", "Full", "Все пять мест заняты: удалите один плейлист."},
};

// The language files checked, looked up under data/Language of the source tree. Russian.lng is
// also the reference that translatedFromRussian compares the others against, so it must stay in
// this list.
const char *const kFiles[] = {"Russian.lng", "Ukraine.lng", "England.lng", "Belarusian.lng",
                              "Chinese.lng"};

// The keys whose texts are stored as the chosen language and matched at start.
const char *const kLanguageKeys[] = {"Russian", "Ukrainian", "English", "Belarusian", "Chinese"};

// Texts a language writes as Russian does, because the word is the same: a
// name, a number or a word both languages share. Any other text equal to the
// Russian one was left untranslated.
const char *const kSameAsRussian[][2] = {
    {"*", "Settings/AdobeFlashPlayerforInternetExplorer"},
    {"Ukraine.lng", "Settings/timer"},
    {"Ukraine.lng", "Settings/port"},
    {"Ukraine.lng", "Settings/seconds"},
    {"Ukraine.lng", "Category/Sport"},
    {"Ukraine.lng", "Category/Cartoons"},
    {"Ukraine.lng", "Category/Records"},
    {"Ukraine.lng", "Category/back"},
    {"Ukraine.lng", "Category/Porn"},
    {"Ukraine.lng", "Login/Password"},
    {"Ukraine.lng", "Countries/Kazakhstan"},
    {"Ukraine.lng", "Countries/Azerbaijan"},
    {"Ukraine.lng", "Sources/Channel"},
    {"England.lng", "Dialog/OK"},
    {"England.lng", "Dialog/Cancel"},
    {"Belarusian.lng", "Settings/timer"},
    {"Belarusian.lng", "Settings/port"},
    {"Belarusian.lng", "Settings/seconds"},
    {"Belarusian.lng", "Category/Sport"},
    {"Belarusian.lng", "Category/back"},
    {"Belarusian.lng", "Login/Password"},
    {"Belarusian.lng", "Countries/Kazakhstan"},
    {"Belarusian.lng", "Countries/Belarus"},
    {"Belarusian.lng", "Countries/Azerbaijan"},
    {"Belarusian.lng", "Sources/Channel"},
    {"Belarusian.lng", "Sources/Loading"},
};

// Linear scan of kSameAsRussian for the pair (file, id). An entry whose file is "*" applies to
// every file. For example ("England.lng", "Dialog/OK") is allowed, while ("Ukraine.lng",
// "Dialog/OK") is not and returns false.
bool sameAsRussianAllowed(const QString &file, const QString &id)
{
    for (const auto &[f, key] : kSameAsRussian) {
        // The id comparison is exact and case-sensitive, so entries must be written as
        // "Section/key" with the table's spelling.
        if ((qstrcmp(f, "*") == 0 || file == QLatin1String(f)) && id == QLatin1String(key))
            return true;
    }
    return false;
}

// VIDMO_SOURCE_DIR is pasted next to a string literal, so it must expand to a string literal. The
// test therefore reads the files in the source tree, not any installed copy.
QString filePath(const QString &name)
{
    return QStringLiteral(VIDMO_SOURCE_DIR "/data/Language/") + name;
}

// Returns the design text of the first row matching section and key exactly. An empty QString
// comes back both when no row matches and when the row's design text is empty.
QString designText(const char *section, const char *key)
{
    for (const KeyRow &row : kKeys) {
        if (qstrcmp(row.section, section) == 0 && qstrcmp(row.key, key) == 0)
            return QString::fromUtf8(row.designText);
    }
    return {};
}

// "Section/key" for every key of the table, spelled as the program spells it.
QSet<QString> expectedKeys()
{
    // Built fresh on each call. onlyKnownKeys calls it once per file row.
    QSet<QString> keys;
    // Ids keep the table's case. Callers lower-case them where they need case-insensitive
    // matching.
    for (const KeyRow &row : kKeys)
        keys.insert(QString::fromUtf8(row.section) + u'/' + QString::fromUtf8(row.key));
    return keys;
}

} // namespace

// Each test slot has a _data function that fills its rows. QtTest runs the slot once per row, so a
// failure names the file, or for russianMatchesDesignTexts the Section/key.
class tst_LanguageFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encoding_data();
    void encoding();
    void onlyKnownKeys_data();
    void onlyKnownKeys();
    void everyKeyHasText_data();
    void everyKeyHasText();
    void languageCaptionsUntranslated_data();
    void languageCaptionsUntranslated();
    void categoryCaptionsDistinct_data();
    void categoryCaptionsDistinct();
    void russianMatchesDesignTexts_data();
    void russianMatchesDesignTexts();
    void translatedFromRussian_data();
    void translatedFromRussian();
    void placeholdersKept_data();
    void placeholdersKept();

private:
    // Shared by the per-file data functions: it adds one "file" column and one row per kFiles
    // entry, with the row named after the file.
    void addFileRows();
};

void tst_LanguageFiles::addFileRows()
{
    QTest::addColumn<QString>("file");
    for (const char *name : kFiles)
        QTest::newRow(name) << QString::fromUtf8(name);
}

void tst_LanguageFiles::encoding_data() { addFileRows(); }

// Checks the raw bytes before any parsing: no UTF-8 byte-order mark, LF line endings only, a final
// newline, and valid UTF-8.
void tst_LanguageFiles::encoding()
{
    QFETCH(QString, file);
    QFile f(filePath(file));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    // readAll on a file opened without QIODevice::Text, so CR bytes survive and the CR check below
    // can see them.
    const QByteArray bytes = f.readAll();

    QVERIFY2(!bytes.startsWith("\xEF\xBB\xBF"), "starts with a byte-order mark");
    QVERIFY2(!bytes.contains('\r'), "has CR line endings");
    QVERIFY2(bytes.endsWith('\n'), "last line is not terminated");

    // hasError reports malformed sequences seen during decode. The replacement-character check
    // also catches a U+FFFD that is encoded correctly in the file, which the decoder would not
    // flag.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    QVERIFY2(!decoder.hasError(), "not valid UTF-8");
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
}

void tst_LanguageFiles::onlyKnownKeys_data() { addFileRows(); }

// The reader matches names regardless of case, so exact spelling and strays
// are checked on the raw lines.
void tst_LanguageFiles::onlyKnownKeys()
{
    QFETCH(QString, file);
    QFile f(filePath(file));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    // Splitting on '\n' leaves an empty last element after the final newline. The blank-line skip
    // below drops it.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');

    const QSet<QString> expected = expectedKeys();
    QSet<QString> seenSections;
    QSet<QString> seenKeys;
    QStringList problems;
    QString section;
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming means indented lines and trailing blanks do not affect classification. Only
        // names are examined here, never values.
        const QString line = lines.at(i).trimmed();
        // Line numbers in the messages are 1-based, matching an editor.
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        if (line.isEmpty())
            continue;
        // A line starting with "[" but not ending with "]" is reported and does not change the
        // current section. Keys after it are then counted under the previous section.
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']')) {
                problems << where + QStringLiteral("broken section line");
                continue;
            }
            // "[]" gives an empty section, which is reported as unknown. Keys after it are then
            // reported as coming before the first section.
            section = line.mid(1, line.size() - 2);
            // Repeats are detected on the lower-cased name because the reader folds case. Two
            // headers such as [Sport] and [sport] therefore count as one section repeated.
            const QString folded = section.toLower();
            bool known = false;
            for (const KeyRow &row : kKeys)
                known = known || section == QString::fromUtf8(row.section);
            if (!known)
                problems << where + QStringLiteral("unknown section [%1]").arg(section);
            if (seenSections.contains(folded))
                problems << where + QStringLiteral("section [%1] repeated").arg(section);
            seenSections.insert(folded);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq is -1 when there is no "=" and 0 when the name is empty. Both cases are rejected.
        if (eq <= 0) {
            problems << where + QStringLiteral("neither a section nor key=value");
            continue;
        }
        if (section.isEmpty()) {
            problems << where + QStringLiteral("key before the first section");
            continue;
        }
        // The key name is trimmed, so "About = x" yields the id "Settings/About".
        const QString id = section + u'/' + line.left(eq).trimmed();
        // Exact-case check against the table. A key spelled "about" under [Settings] fails here as
        // unexpected.
        if (!expected.contains(id))
            problems << where + QStringLiteral("unexpected key %1").arg(id);
        // The repeat check is case-insensitive, matching the reader, so "About" and "about" in one
        // section are reported as a repeat.
        if (seenKeys.contains(id.toLower()))
            problems << where + QStringLiteral("key %1 repeated").arg(id);
        seenKeys.insert(id.toLower());
    }
    // Presence is checked case-insensitively. A key present only as "about" is reported once, as
    // unexpected, and not a second time as missing.
    for (const QString &id : expected) {
        if (!seenKeys.contains(id.toLower()))
            problems << QStringLiteral("missing key %1").arg(id);
    }
    // All problems for a file are collected and reported in one failure, one per line, instead of
    // stopping at the first.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

void tst_LanguageFiles::everyKeyHasText_data() { addFileRows(); }

// A missing key shows "0" on screen; so does a value of "0".
void tst_LanguageFiles::everyKeyHasText()
{
    QFETCH(QString, file);
    const vidmo::IniFile ini(filePath(file));
    QStringList problems;
    // Goes through vidmo::IniFile, as the program does. This sees the value after the reader's own
    // parsing, and an empty value fails alongside "0".
    for (const KeyRow &row : kKeys) {
        const QString value = ini.readString(QString::fromUtf8(row.section),
                                             QString::fromUtf8(row.key), QStringLiteral("0"));
        if (value.isEmpty() || value == u"0")
            problems << QStringLiteral("%1/%2 reads \"%3\"")
                            .arg(QString::fromUtf8(row.section), QString::fromUtf8(row.key), value);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

void tst_LanguageFiles::languageCaptionsUntranslated_data() { addFileRows(); }

// "Применить" stores the caption on the ticked button and start-up recognises
// only these captions, so every file must leave them as they are.
void tst_LanguageFiles::languageCaptionsUntranslated()
{
    QFETCH(QString, file);
    const vidmo::IniFile ini(filePath(file));
    // Every file, including the Chinese one, must give the Russian design caption. For example,
    // Settings/Chinese must read "Китайский [Chi]" everywhere.
    for (const char *key : kLanguageKeys) {
        QCOMPARE(
            ini.readString(QStringLiteral("Settings"), QString::fromUtf8(key), QStringLiteral("0")),
            designText("Settings", key));
    }
}

void tst_LanguageFiles::categoryCaptionsDistinct_data() { addFileRows(); }

// Category buttons are told apart only by their captions.
void tst_LanguageFiles::categoryCaptionsDistinct()
{
    QFETCH(QString, file);
    const vidmo::IniFile ini(filePath(file));
    QHash<QString, QString> keyByCaption;
    QStringList clashes;
    // Only Category rows are checked, including Category/back. The back button's caption must
    // therefore differ from every category caption too.
    for (const KeyRow &row : kKeys) {
        if (qstrcmp(row.section, "Category") != 0)
            continue;
        const QString key = QString::fromUtf8(row.key);
        // Keys absent from the file all read "0" and clash with each other. If Ukrainian and CISa
        // were both absent, the failure would say "Ukrainian and CISa both read "0"".
        const QString caption = ini.readString(QStringLiteral("Category"), key,
                                               QStringLiteral("0"));
        // keyByCaption keeps the first key seen with each caption. A later clash names that first
        // key and the new one, and does not replace the first.
        const auto other = keyByCaption.constFind(caption);
        if (other != keyByCaption.constEnd())
            clashes << QStringLiteral("%1 and %2 both read \"%3\"").arg(*other, key, caption);
        else
            keyByCaption.insert(caption, key);
    }
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
}

void tst_LanguageFiles::russianMatchesDesignTexts_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    for (const KeyRow &row : kKeys) {
        // Rows with an empty design text are skipped, so the Russian text of those keys is fixed
        // only by everyKeyHasText and the category clash check.
        if (*row.designText == '\0')
            continue;
        // Row names take the form "Section/key", so a failure points straight at the text.
        QTest::addRow("%s/%s", row.section, row.key)
            << QString::fromUtf8(row.section) << QString::fromUtf8(row.key)
            << QString::fromUtf8(row.designText);
    }
}

// Catches look-alike Latin letters and lost trailing blanks in the Russian texts.
void tst_LanguageFiles::russianMatchesDesignTexts()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // Opens Russian.lng again for each row, since each row runs as a separate call of this slot.
    const vidmo::IniFile ini(filePath(QStringLiteral("Russian.lng")));
    QCOMPARE(ini.readString(section, key, QStringLiteral("0")), expected);
}

void tst_LanguageFiles::translatedFromRussian_data()
{
    QTest::addColumn<QString>("file");
    // Russian.lng is left out because it is the reference every other file is compared with.
    for (const char *name : kFiles) {
        if (qstrcmp(name, "Russian.lng") != 0)
            QTest::newRow(name) << QString::fromUtf8(name);
    }
}

// Every text other than the stored language names is the language's own.
void tst_LanguageFiles::translatedFromRussian()
{
    QFETCH(QString, file);
    // The reference is read through the same reader, so both sides of the comparison see identical
    // parsing.
    const vidmo::IniFile russian(filePath(QStringLiteral("Russian.lng")));
    const vidmo::IniFile ini(filePath(file));
    QStringList untranslated;
    for (const KeyRow &row : kKeys) {
        const QString section = QString::fromUtf8(row.section);
        const QString key = QString::fromUtf8(row.key);
        const QString id = section + u'/' + key;
        bool languageName = false;
        for (const char *name : kLanguageKeys)
            languageName = languageName || (section == u"Settings" && key == QLatin1String(name));
        if (languageName)
            continue;
        const QString text = ini.readString(section, key, QStringLiteral("0"));
        // Both sides fall back to "0", so a key absent from both files compares equal and is
        // reported unless the allowance list covers it.
        if (text == russian.readString(section, key, QStringLiteral("0"))
            && !sameAsRussianAllowed(file, id))
            untranslated << QStringLiteral("%1 reads \"%2\" as in Russian").arg(id, text);
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(u'\n')));
}

void tst_LanguageFiles::placeholdersKept_data() { addFileRows(); }

// A text with %1 gets a number, an address or a file put in its place; a
// translation without it would lose that.
void tst_LanguageFiles::placeholdersKept()
{
    QFETCH(QString, file);
    const vidmo::IniFile ini(filePath(file));
    QStringList lost;
    for (const KeyRow &row : kKeys) {
        // Only keys whose design text has %1 are checked, for example About/Version with "Версия
        // %1". Keys with an empty design text are never checked here.
        if (!QString::fromUtf8(row.designText).contains(u"%1"))
            continue;
        const QString text = ini.readString(QString::fromUtf8(row.section),
                                            QString::fromUtf8(row.key), QStringLiteral("0"));
        // Exactly one %1 is required. A text with none, or with two, fails alike. Russian.lng is
        // included among the rows, so its own texts are held to the same rule.
        if (text.count(u"%1") != 1)
            lost << QStringLiteral("%1/%2 reads \"%3\"")
                        .arg(QString::fromUtf8(row.section), QString::fromUtf8(row.key), text);
    }
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u'\n')));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication only. No widgets or display are needed to run
// these checks.
QTEST_GUILESS_MAIN(tst_LanguageFiles)
#include "tst_languagefiles.moc"
