#pragma once
// One of the two company headers of a scene file ("rvx" and "client"). The
// texts are carried from file to file; only the client's brand is checked.

#include <QString>

struct SceneCompanyInfo {
    QString company_brand;
    QString company_briefing_en;
    QString company_briefing_zh;
    QString company_contacts;
    QString company_name;
    QString company_qq;
    QString company_tel;
    QString company_web;
    QString company_weixin;
};
