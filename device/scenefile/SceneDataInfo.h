#pragma once
// The data header of a scene file ("data_info"). Apart from the machine type,
// which loading checks, the values are carried from file to file.

#include <QString>

#include <cstdint>

struct SceneDataInfo {
    QString data_android_version;
    QString data_car_brand;
    QString data_car_type;
    QString data_eff_briefing;
    QString data_encryption_bool;
    int32_t data_encryption_byte = 0;
    QString data_group_name;
    int32_t data_group_num = 0;
    int32_t data_head_data = 0;
    QString data_ios_version;
    QString data_json_version;
    QString data_machine_type;
    QString data_mcu_version;
    QString data_pc_version;
    QString data_upload_time;
    QString data_user_info;
    QString data_user_mailbox;
    QString data_user_name;
    QString data_user_tel;
};
