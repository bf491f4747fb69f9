#pragma once
// Speaker roles 0..24 of the outputs and the tables built from them. Roles come
// from the processor and from files as any byte, so every lookup treats a role
// without a table entry as having none.

#include <QList>

constexpr int kRoleCount = 25; // codes 0..24
constexpr int kCrossoverRoleCount = 30; // codes the crossover defaults know: 0..29
constexpr int kDefaultRoles[8] = {6, 12, 15, 18, 22, 23, 0, 0};

extern const QList<QList<int>> g_roleExclusions; // 25 lists, indexed by role
extern const QList<QList<int>> g_rolePairs;      // ten {left, right} pairs
extern const QList<QList<int>> g_roleSeatGroups; // read by the seat delay dialog

// Left/right mirror of a role, or -1 when it has none (or is out of range).
int roleMirror(int role);
// Exclusion list of a role, empty for a role without an entry.
QList<int> roleExclusions(int role);
// True when `role` is the right-hand member of its pair.
bool isRightHandRole(int role);

void setRoleCrossoverDefaults(int output);
void setRoleMixDefaults(int output);
void resetChannelRoles();
// Role change from the role menu: role, crossover and mixer defaults, bass phase.
void applyChannelRole(int output, int role);

bool hasChannelRoles();
bool hasPairableRoles();
bool buildLinkPairs();
bool addLinkPair(int mirrorRole, int output);
bool hasLinkPair();
// Links each recorded pair {left output, right output}: direction 0 copies the
// left output's bands and crossover onto the right one, which joins the left
// one's link group; direction 1 the other way round. Returns whether any pair
// was recorded.
bool applyLinkPairs(int direction);
