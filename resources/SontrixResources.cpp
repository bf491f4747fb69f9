/*
 * Registers the compiled-in image, style and language resource collections with Qt.
 */
#include "SontrixResources.h"

#include <QtGlobal>

void initSontrixResources()
{
    Q_INIT_RESOURCE(sontrix_images);
    Q_INIT_RESOURCE(sontrix_styles);
    Q_INIT_RESOURCE(sontrix_language);
}
