#pragma once
// The compiled-in skins and translation live in a static library; calling this
// pulls them into the program and registers them (safe to call repeatedly).
void initSontrixResources();
