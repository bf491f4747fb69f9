/*
 * Builds the one-line "state" report: short hashes of the program's model and the simulated
 * processor; plain numbers for the link, selection, language and pending requests; names of the
 * visible, active, modal, pop-up and focused widgets; and a hash of the main window's picture.
 * Each field is "name=value" and fields are separated by spaces, the form stateDifference compares
 * field by field.
 */
#include "RunState.h"

#include "Model.h"
#include "SetLanguage.h"
#include "SimulatedProcessor.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace {

QByteArray hashOf(const void *data, int size)
{
    // Only the first 16 hex digits of the SHA-1 are kept, so each hash is 16 characters and joined
    // hashes keep a fixed width.
    return QCryptographicHash::hash(QByteArray::fromRawData(static_cast<const char *>(data), size),
                                    QCryptographicHash::Sha1)
        .toHex()
        .left(16);
}

template<typename T>
QByteArray hashOf(const T &value)
{
    return hashOf(&value, int(sizeof value));
}

QByteArray nameOf(const QWidget *w)
{
    if (!w)
        return "none";
    // Gives "CLASS:NAME", with "-" for an unnamed widget, or "none" for null.
    return QByteArray(w->metaObject()->className()) + ':'
        + (w->objectName().isEmpty() ? QByteArray("-") : w->objectName().toUtf8());
}

} // namespace

QByteArray RunState::describe(QWidget *main, const SimulatedProcessor &sim)
{
    QByteArray processor = hashOf(sim.scene());
    for (int n = 1; n <= 6; ++n)
        processor += hashOf(sim.slot(n));
    QByteArray items;
    for (int item : {2, 5, 6, 52, 8})
        items += sim.item(item);
    // The scene and six slot hashes are hashed again into one, then joined with a hash of the five
    // system items' bytes, so processor is 32 characters.
    processor = hashOf(processor.constData(), processor.size()) + hashOf(items.constData(), items.size());

    QByteArray groups;
    for (int g : g_linkGroups)
        groups += QByteArray::number(g);
    // The slash keeps the two group lists apart.
    groups += '/';
    for (int g : g_inputLinkGroups)
        groups += QByteArray::number(g);

    // Requests the transfer thread has not taken yet.
    const int requests[] = {g_bulkRequest,         g_sendLoadedScene,     g_sendAllRequest,     g_roleConfig3Request,
                            g_roleConfig4Request,  g_savePresetRequest,   g_loadPresetRequest,  g_readAllPresetsRequest,
                            g_factoryResetRequest, g_deleteGroupRequest,  g_sendNameRequest};
    QByteArray pending;
    for (int r : requests)
        pending += QByteArray::number(r);

    QList<QByteArray> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            windows << nameOf(w);
    // Sorted so that the order in which Qt lists top-level windows does not change the line.
    std::sort(windows.begin(), windows.end());

    QByteArray picture = "none";
    if (main) {
        const QImage image = main->grab().toImage();
        // Hashes the grabbed image's pixel bytes, so a repaint that changes pixels changes
        // picture.
        picture = hashOf(image.constBits(), int(image.sizeInBytes()));
    }

    QByteArray line;
    line += "model=" + hashOf(g_currentScene) + hashOf(g_systemArea);
    line += " sent=" + hashOf(g_sentScene) + hashOf(g_sentSystemItems);
    line += " aux=" + hashOf(g_auxLineShow) + hashOf(g_linkPairs);
    line += " processor=" + processor;
    line += " link=" + QByteArray::number(int(g_connected)) + QByteArray::number(int(sim.isPlugged()));
    line += " locked=" + QByteArray::number(int(g_outputLocked));
    line += " channel=" + QByteArray::number(g_currentChannel);
    line += " band=" + QByteArray::number(g_currentBand);
    line += " groups=" + groups;
    line += " language=" + QByteArray::number(g_language);
    line += " requests=" + pending;
    line += " windows=" + windows.join(',');
    line += " active=" + nameOf(QApplication::activeWindow());
    line += " modal=" + nameOf(QApplication::activeModalWidget());
    line += " popup=" + nameOf(QApplication::activePopupWidget());
    line += " focus=" + nameOf(QApplication::focusWidget());
    line += " picture=" + picture;
    return line;
}
