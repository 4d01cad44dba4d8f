/*
 * Draws icons from the bundled Material icon font. Names map to code points through a fixed table;
 * the font is registered once, on first use, from the library's resources. pixmap renders one
 * glyph by its glyph index into a transparent square and keeps the result in QPixmapCache, and
 * icon pairs a normal pixmap with a 38 % alpha disabled one at the application's device pixel
 * ratio. loadInBackground only starts that one-time registration early, on a worker thread.
 */
#include "ui/theme/Icons.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QRawFont>
#include <QtConcurrent/QtConcurrentRun>

// Resources of a static library are registered by hand.
static void registerAssets() {
    Q_INIT_RESOURCE(assets);
}

namespace corvant::icons {

namespace {

struct Glyph {
    const char16_t* name;
    char16_t code;
};

// Searched in order by codepoint, so a name listed twice resolves to its first entry.
constexpr Glyph glyphs[] = {
    {u"account_tree", 0xe97a},
    {u"add", 0xe145},
    {u"add_box", 0xe146},
    {u"archive", 0xe149},
    {u"arrow_downward", 0xe5db},
    {u"arrow_upward", 0xe5d8},
    {u"call_merge", 0xe0b3},
    {u"call_split", 0xe0b6},
    {u"check", 0xe5ca},
    {u"check_circle", 0xe86c},
    {u"checklist", 0xe6b1},
    {u"chevron_left", 0xe5cb},
    {u"chevron_right", 0xe5cc},
    {u"close", 0xe5cd},
    {u"close_fullscreen", 0xf1cf},
    {u"cloud_download", 0xe2c0},
    {u"cloud_upload", 0xe2c3},
    {u"commit", 0xeaf5},
    {u"content_copy", 0xe14d},
    {u"create_new_folder", 0xe2cc},
    {u"dashboard", 0xe871},
    {u"delete", 0xe872},
    {u"description", 0xe873},
    {u"difference", 0xeb7d},
    {u"download", 0xf090},
    {u"edit", 0xe3c9},
    {u"edit_note", 0xe745},
    {u"error", 0xe000},
    {u"error_outline", 0xe001},
    {u"file_download", 0xe2c4},
    {u"folder", 0xe2c7},
    {u"folder_open", 0xe2c8},
    {u"fork_right", 0xebac},
    {u"history", 0xe889},
    {u"image", 0xe3f4},
    {u"info", 0xe88e},
    {u"inventory_2", 0xe1a1},
    {u"keyboard", 0xe312},
    {u"label", 0xe892},
    {u"library_add", 0xe02e},
    {u"local_offer", 0xe54e},
    {u"merge_type", 0xe252},
    {u"more_vert", 0xe5d4},
    {u"open_in_full", 0xf1ce},
    {u"post_add", 0xea20},
    {u"refresh", 0xe5d5},
    {u"remove", 0xe15b},
    {u"restart_alt", 0xf053},
    {u"restore", 0xe8b3},
    {u"search", 0xe8b6},
    {u"sell", 0xf05b},
    {u"settings", 0xe8b8},
    {u"star", 0xe838},
    {u"sync", 0xe627},
    {u"unarchive", 0xe169},
    {u"undo", 0xe166},
    {u"upload", 0xf09b},
    {u"view_agenda", 0xe8e9},
    {u"view_column", 0xe8ec},
    {u"visibility", 0xe8f4},
    {u"vpn_key", 0xe0da},
    {u"warning", 0xe002},
};

QString loadedFamily() {
    // Computed once; an empty family from a failed load is kept as well, so a failed load is not
    // tried again.
    static const QString family = [] {
        registerAssets();
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral(":/corvant/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

} // namespace

bool available() {
    return !loadedFamily().isEmpty();
}

void loadInBackground() {
    // The family is a function's static: a first use on the UI thread waits for this one.
    (void)QtConcurrent::run([] { return available(); });
}

QFont font(int pixelSize) {
    QFont result(loadedFamily());
    result.setPixelSize(pixelSize);
    result.setStyleStrategy(QFont::NoFontMerging);
    return result;
}

// Returns 0 for any name not in the table; pixmap treats 0 as "draw nothing".
char16_t codepoint(QStringView name) {
    for (const Glyph& glyph : glyphs) {
        if (name == QStringView(glyph.name))
            return glyph.code;
    }
    return 0;
}

QPixmap pixmap(QStringView name, int pixelSize, const QColor& color, qreal devicePixelRatio) {
    // The device size is the logical size times the ratio: 24 at ratio 2.0 gives 48 × 48, and the
    // ratio set on the pixmap keeps its logical size at 24.
    QPixmap result(QSize(pixelSize, pixelSize) * devicePixelRatio);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    const char16_t code = codepoint(name);
    // Unknown names and a missing font still return the transparent square, so callers get the
    // requested size either way.
    if (code == 0 || !available())
        return result;
    // Lists draw the same few icons on every row of every repaint.
    const QString key = QStringLiteral("corvant-icon:%1:%2:%3:%4")
                            .arg(QChar(code))
                            .arg(pixelSize)
                            .arg(color.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    // The key holds glyph, size, colour with alpha and ratio, so the disabled variant and each
    // ratio get their own entry.
    if (QPixmapCache::find(key, &result))
        return result;
    // The glyph is drawn by its index: shaping even one character of this font (its ligature
    // tables are large) costs many times the drawing, most of all the first time on a thread.
    const QRawFont raw = QRawFont::fromFont(font(pixelSize));
    const QList<quint32> indexes = raw.glyphIndexesForString(QString(QChar(code)));
    // Glyph index 0 is the font's missing-glyph slot; anything other than exactly one real glyph
    // leaves the square transparent.
    if (indexes.size() != 1 || indexes.first() == 0)
        return result;
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(indexes);
    run.setPositions({QPointF(0, 0)});
    // Centred as one line of text is: the advance across, ascent and descent down.
    const qreal x = (pixelSize - raw.advancesForGlyphIndexes(indexes).constFirst().x()) / 2;
    const qreal baseline = (pixelSize - (raw.ascent() + raw.descent())) / 2 + raw.ascent();
    QPainter painter(&result);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color);
    painter.drawGlyphRun(QPointF(x, baseline), run);
    painter.end();
    QPixmapCache::insert(key, result);
    return result;
}

QIcon icon(QStringView name, int pixelSize, const QColor& color) {
    // Ratio 1 when no QGuiApplication exists.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QIcon result;
    result.addPixmap(pixmap(name, pixelSize, color, ratio));
    QColor disabled = color;
    // The same 38 % alpha that the palette gives disabled text.
    disabled.setAlphaF(0.38f);
    result.addPixmap(pixmap(name, pixelSize, disabled, ratio), QIcon::Disabled);
    return result;
}

} // namespace corvant::icons
