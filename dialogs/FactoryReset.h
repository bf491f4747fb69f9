#pragma once
// The factory-reset question shared by the option menu and the option menu
// button: asks, then raises the model's reset request while linked, or says
// that no processor is there. The texts come translated in the caller's context.

#include <QString>

void askFactoryReset(const QString &question, const QString &noDevice);
