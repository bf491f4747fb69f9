/*
 * Maps each output's speaker role in g_channelRoles to the constant role tables and to defaults in
 * g_currentScene. The lookups give an empty list or -1 for any role the tables lack.
 * applyChannelRole stores a role first and then fills that output's crossover and mixer defaults,
 * which read the stored role back. buildLinkPairs refills the link records from mirrored roles
 * through addLinkPair and orders each record left to right, and applyLinkPairs then copies one
 * side of every record onto the other.
 */
#include "SpeakerRoles.h"

#include "Conversions.h"
#include "Model.h"

#include <cstring>

// Indexed by role: entry i lists role i itself first, followed by other roles.
const QList<QList<int>> g_roleExclusions = {
    {0},
    {1, 4, 6},
    {2, 4, 5, 6},
    {3, 5, 6},
    {4, 1, 2, 5, 6},
    {5, 2, 3, 4, 6},
    {6, 1, 2, 3, 4, 5},
    {7, 10, 12},
    {8, 10, 11, 12},
    {9, 11, 12},
    {10, 7, 8, 11, 12},
    {11, 8, 9, 10, 12},
    {12, 7, 8, 9, 10, 11},
    {13, 15},
    {14, 15},
    {15, 13, 14},
    {16, 18},
    {17, 18},
    {18, 16, 17},
    {19, 21},
    {20, 21},
    {21, 19, 20},
    {22, 24},
    {23, 24},
    {24, 22, 23},
};

const QList<QList<int>> g_rolePairs = {
    {1, 7}, {2, 8}, {3, 9}, {4, 10}, {5, 11}, {6, 12}, {13, 16}, {14, 17}, {15, 18}, {22, 23},
};

const QList<QList<int>> g_roleSeatGroups = {
    {1, 4, 13}, {2, 3, 5, 6, 14, 15, 25, 27}, {7, 10, 16}, {8, 9, 11, 12, 17, 18, 26, 28},
    {19}, {20, 21}, {22}, {23}, {24}, {29},
};

int roleMirror(int role)
{
    // Linear search of the ten pairs. For example, role 8 gives 2 and role 2 gives 8. Roles 0,
    // 19..21 and 24, and any byte past the table, give -1.
    for (const auto &pair : g_rolePairs) {
        if (pair[0] == role)
            return pair[1];
        if (pair[1] == role)
            return pair[0];
    }
    return -1;
}

QList<int> roleExclusions(int role)
{
    if (role < 0 || role >= g_roleExclusions.size())
        return {};
    return g_roleExclusions[role];
}

bool isRightHandRole(int role)
{
    // Only the second member of a pair counts, so 7..12, 16..18 and 23 are right-hand and an
    // unpaired role never is.
    for (const auto &pair : g_rolePairs)
        if (pair[1] == role)
            return true;
    return false;
}

namespace {

bool validOutput(int output)
{
    return output >= 0 && output < kOutputCount;
}

} // namespace

void setRoleCrossoverDefaults(int output)
{
    if (!validOutput(output))
        return;
    const int role = g_channelRoles[output];
    // The crossover table reaches past the menu's roles (25..29 stand in the
    // seat groups); a byte from 30 on leaves the output as it is.
    if (role >= kCrossoverRoleCount)
        return;
    // Roles not named below (0, 6, 12, 15, 18, 21, 27..29) keep the full 20..20000 range. Role 25,
    // for example, gets 600 and 1500.
    int hp = 20, lp = 20000;
    switch (role) {
    case 1: case 7: case 13: case 16: case 19: hp = 2200; lp = 20000; break;
    case 2: case 8: case 25: case 26: hp = 600; lp = 1500; break;
    case 3: case 9: case 14: case 17: case 20: hp = 20; lp = 500; break;
    case 4: case 10: hp = 600; lp = 20000; break;
    case 5: case 11: hp = 20; lp = 1600; break;
    case 22: case 23: case 24: hp = 20; lp = 150; break;
    default: break;
    }
    OutputChannel &out = g_currentScene.outputs[output];
    out.hpFreq = uint16_t(hp);
    out.lpFreq = uint16_t(lp);
    out.hpType = out.hpSlope = out.lpType = out.lpSlope = 1;
}

void setRoleMixDefaults(int output)
{
    if (!validOutput(output))
        return;
    const int role = g_channelRoles[output];
    // Codes 25 and above leave the mixer untouched, unlike the crossover defaults, which accept
    // codes up to 29.
    if (role >= kRoleCount)
        return;
    QList<int> bytes;
    int level = 100;
    if (role >= 1 && role <= 6) bytes = {0, 6, 8, 14};
    else if (role == 22) bytes = {0, 6, 8, 14};
    else if (role >= 7 && role <= 12) bytes = {1, 7, 9, 15};
    else if (role == 23) bytes = {1, 7, 9, 15};
    else if (role >= 13 && role <= 15) bytes = {2, 6, 10, 14};
    else if (role >= 16 && role <= 18) bytes = {3, 7, 11, 15};
    else if (role >= 19 && role <= 21) { bytes = {0, 1, 6, 7, 10, 11, 14, 15}; level = 50; }
    else if (role == 24) bytes = {0, 1, 6, 7, 10, 11, 14, 15};
    OutputChannel &out = g_currentScene.outputs[output];
    // The whole mix array is cleared first, so role 0 ends with every byte at 0. Roles 19..21 set
    // eight bytes to 50, and role 24 sets the same eight to 100.
    std::memset(out.mix, 0, sizeof out.mix);
    for (int b : bytes)
        out.mix[b] = uint8_t(level);
}

void resetChannelRoles()
{
    for (int i = 0; i < kOutputCount; ++i)
        g_channelRoles[i] = uint8_t(kDefaultRoles[i]);
    g_devicePresetNumber = 0;
}

void applyChannelRole(int output, int role)
{
    if (!validOutput(output) || role < 0 || role >= kRoleCount)
        return;
    // The role must be stored before the two setters run, because both read it back from
    // g_channelRoles.
    g_channelRoles[output] = uint8_t(role);
    setRoleCrossoverDefaults(output);
    setRoleMixDefaults(output);
    g_currentScene.outputs[output].bassPhase = 20;
}

bool hasChannelRoles()
{
    for (int i = 0; i < kOutputCount; ++i)
        if (g_channelRoles[i] != 0)
            return true;
    return false;
}

bool hasPairableRoles()
{
    if (!hasChannelRoles())
        return false;
    // Any two distinct outputs whose roles fall in one pair qualify, including two outputs with
    // the same paired role, for example both 1.
    for (int j = 0; j < kOutputCount; ++j) {
        for (int l = 0; l < kOutputCount; ++l) {
            if (j == l)
                continue;
            for (const auto &pair : g_rolePairs)
                if (pair.contains(g_channelRoles[j]) && pair.contains(g_channelRoles[l]))
                    return true;
        }
    }
    return false;
}

bool addLinkPair(int mirrorRole, int output)
{
    if (!validOutput(output))
        return false;
    // Only outputs after `output` are searched and only the first match is recorded. So when
    // buildLinkPairs later reaches that match, the lower output is not found again and the pair is
    // stored once.
    for (int j = output + 1; j < kOutputCount; ++j) {
        if (g_channelRoles[j] != mirrorRole)
            continue;
        for (auto &rec : g_linkPairs) {
            if (!rec.used) {
                rec = LinkPair{output, j, 1};
                return true;
            }
        }
        return false; // all four records taken: a fifth pair is dropped
    }
    return false;
}

bool hasLinkPair()
{
    for (const auto &rec : g_linkPairs)
        if (rec.used)
            return true;
    return false;
}

bool buildLinkPairs()
{
    for (auto &rec : g_linkPairs)
        rec.used = 0;
    // Example: output 0 with role 7 and output 2 with role 1 give the record {0, 2}. Output 2
    // finds no role 7 after it, and the loop below turns the record into {2, 0}.
    for (int i = 0; i < kOutputCount; ++i) {
        const int mirror = roleMirror(g_channelRoles[i]);
        if (mirror >= 0)
            addLinkPair(mirror, i);
    }
    if (!hasLinkPair())
        return false;
    for (auto &rec : g_linkPairs) {
        if (rec.used && isRightHandRole(g_channelRoles[rec.first]))
            std::swap(rec.first, rec.second);
    }
    return true;
}

bool applyLinkPairs(int direction)
{
    bool any = false;
    for (const auto &rec : g_linkPairs) {
        if (!rec.used || !validOutput(rec.first) || !validOutput(rec.second))
            continue;
        const int source = direction == 0 ? rec.first : rec.second;
        const int target = direction == 0 ? rec.second : rec.first;
        g_linkGroups[target] = source;
        copyOutputChannel(source, target);
        any = true;
    }
    return any;
}
