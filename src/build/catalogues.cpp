// The default catalogues: the section names a build writes for a category whose game file is
// missing. Rows are used as they stand, in this order, repeats and the trailing blank of one row
// included.

#include "build/catalogues.hpp"

#include <array>

namespace kormalt::build {

namespace {
constexpr std::array<std::string_view, 34> kWeaponSTD{
    "wpn_abakan", "wpn_ak74", "wpn_ak74u", "wpn_beretta", "wpn_bm16", "wpn_colt1911",
    "wpn_desert_eagle", "wpn_fn2000", "wpn_fort", "wpn_g36", "wpn_gauss", "wpn_groza", "wpn_hpsa",
    "wpn_knife", "wpn_l85", "wpn_lr300", "wpn_mp5", "wpn_pb", "wpn_pkm", "wpn_pm", "wpn_protecta",
    "wpn_rg-6", "wpn_rpg7", "wpn_sig220", "wpn_sig550", "wpn_spas12", "wpn_svd", "wpn_svu",
    "wpn_toz34", "wpn_usp", "wpn_val", "wpn_vintorez", "wpn_walther", "wpn_wincheaster1300",
};

constexpr std::array<std::string_view, 32> kammostd{
    "ammo_9x18_fmj", "ammo_9x18_pbp", "ammo_9x18_pmm", "ammo_9x19_fmj", "ammo_9x19_pbp",
    "ammo_11.43x23_fmj", "ammo_11.43x23_hydro", "ammo_5.45x39_fmj", "ammo_5.45x39_ap",
    "ammo_5.56x45_ss190", "ammo_5.56x45_ap", "ammo_5.7x28_fmj", "ammo_5.7x28_ap", "ammo_pkm_100",
    "ammo_7.62x54_7h1", "ammo_7.62x54_ap", "ammo_7.62x54_7h14", "ammo_gauss", "ammo_gauss_cardan",
    "ammo_9x39_pab9", "ammo_9x39_sp5", "ammo_9x39_ap", "ammo_12x70_buck", "ammo_12x76_zhekan",
    "ammo_12x76_dart", "ammo_minigame", "ammo_pkm_100", "ammo_223_fmj", "ammo_og-7b", "ammo_vog-25",
    "ammo_vog-25p", "ammo_m209",
};

constexpr std::array<std::string_view, 3> kGrenadestd{
    "grenade_gd-05", "grenade_rgd5", "grenade_f1",
};

constexpr std::array<std::string_view, 12> kaddonstd{
    "wpn_addon_scope", "wpn_addon_scope_x2.7", "wpn_addon_scope_detector", "wpn_addon_scope_night",
    "wpn_addon_scope_susat", "wpn_addon_scope_susat_x1.6", "wpn_addon_scope_susat_custom",
    "wpn_addon_scope_susat_dusk", "wpn_addon_scope_susat_night", "wpn_addon_silencer",
    "wpn_addon_grenade_launcher", "wpn_addon_grenade_launcher_m203",
};

constexpr std::array<std::string_view, 27> koutfstd{
    "novice_outfit", "bandit_outfit", "cs_light_outfit", "cs_heavy_outfit", "stalker_outfit",
    "scientific_outfit", "svoboda_light_outfit", "svoboda_heavy_outfit", "dolg_outfit",
    "dolg_heavy_outfit", "dolg_scientific_outfit", "specops_outfit", "military_outfit",
    "exo_outfit", "killer_outfit", "monolit_outfit", "soldier_outfit", "military_commander_outfit",
    "military_stalker_outfit", "ecolog_outfit", "protection_outfit", "helmet", "helm_respirator",
    "helm_hardhat", "helm_protective", "helm_tactic", "helm_battle",
};

constexpr std::array<std::string_view, 37> kafstd{
    "af_medusa", "af_cristall_flower", "af_night_star", "af_vyvert", "af_gravi", "af_gold_fish",
    "af_cristall", "af_fireball", "af_dummy_glassbeads", "af_eye", "af_fire", "af_blood",
    "af_mincer_meat", "af_soul", "af_fuzz_kolobok", "af_baloon", "af_glass", "af_electra_sparkler",
    "af_electra_flash", "af_electra_moonlight", "af_dummy_battery", "af_dummy_dummy", "af_ice",
    "af_compass", "af_oasis_heart", "jup_b1_half_artifact", "af_quest_b14_twisted", "af_control",
    "af_rusty_kristall", "af_rusty_thorn", "af_rusty_sea-urchin", "af_dummy_pellicle",
    "af_dummy_spring", "af_ameba_slime", "af_ameba_slug", "af_ameba_mica", "af_drops",
};

constexpr std::array<std::string_view, 60> kitemstd{
    "mutant_flesh_eye", "mutant_boar_leg", "mutant_dog_tail", "mutant_psevdodog_tail",
    "mutant_krovosos_jaw", "mutant_burer_hand", "mutant_zombie_hand", "mutant_snork_leg",
    "wpn_binoc", "binocular_a", "device_atifact_merger", "device_flare", "detector_simple",
    "detector_advanced", "detector_elite", "detector_scientific", "booster", "bread", "kolbasa",
    "conserva", "vodka", "guitar_a", "harmonica_a", "energy_drink", "bandage", "antirad", "medkit",
    "medkit_army", "medkit_scientic", "drug_booster", "drug_coagulant", "drug_psy_blockade",
    "drug_antidot", "drug_radioprotector", "drug_anabiotic", "device_pda", "dev_flash_1",
    "dev_flash_2", "device_torch", "flesh_up_ac_mp5", "flesh_up_bd_mp5", "flesh_up_a_novice_outfit",
    "flesh_up_ac_wincheaster1300", "flesh_up_bd_wincheaster1300", "flesh_up_ac_ak74u",
    "flesh_up_fh_scientific_outfit", "flesh_up_aceg_scientific_outfit",
    "flesh_up_bdfh_scientific_outfit", "flesh_up_ab_svu", "flesh_up_cd_svu", "flesh_up_abcd_svu",
    "flesh_up_ab_pkm", "flesh_up_cd_pkm", "flesh_up_abcd_pkm", "flesh_up_ac_desert_eagle",
    "flesh_up_bd_desert_eagle", "flesh_up_ac_spas12", "anomaly_scaner", "document", "hand_radio",
};

constexpr std::array<std::string_view, 233> kuniquestd{
    "af_blood_tutorial", "quest_case_01", "dynamite", "esc_wounded_flash", "gunslinger_flash",
    "quest_case_02", "val_key_to_underground", "bar_tiran_pda", "bar_lucky_pda", "bar_ecolog_flash",
    "lab_x16_documents", "good_psy_helmet", "bad_psy_helmet", "kruglov_flash", "crazy_flash",
    "mil_svoboda_leader_pda", "dar_pass_flash", "dar_pass_document", "dar_document1",
    "dar_document2", "dar_document3", "dar_document4", "dar_document5", "pri_decoder_documents",
    "cit_doctors_key", "decoder", "stalker_outfit_up_stalk", "outfit_novice_m1", "outfit_bandit_m1",
    "outfit_dolg_m1", "outfit_killer_m1", "outfit_specnaz_m1", "outfit_stalker_m1",
    "outfit_stalker_m2", "outfit_svoboda_m1", "outfit_exo_m1", "wpn_ak74_m1", "wpn_abakan_m1",
    "wpn_fort_m1", "wpn_ak74u_m1", "wpn_mp5_m1", "wpn_groza_m1", "wpn_spas12_m1",
    "wpn_winchester_m1", "wpn_l85_m1", "wpn_lr300_m1", "wpn_svd_m1", "wpn_sig_m1", "wpn_eagle_m1",
    "wpn_colt_m1", "wpn_val_m1", "wpn_mp5_m2", "wpn_abakan_m2", "wpn_l85_m2", "wpn_sig_m2",
    "wpn_rg6_m1", "wpn_walther_m1", "hunters_toz", "wpn_pm_arena", "wpn_mp5_arena",
    "wpn_toz34_arena", "wpn_spas12_arena", "wpn_ak74_arena", "wpn_bm16_arena", "wpn_ak74u_arena",
    "wpn_val_arena", "wpn_groza_arena", "wpn_fn2000_arena", "wpn_g36_arena", "device_pda_fang",
    "esc_trader_habar", "device_pda_military", "device_pda_old", "device_pda_garbage_traitor",
    "device_pda_comendant", "device_pda_freedom", "device_pda_bloodsucker", "device_pda_digger",
    "red_forest_pda_map", "mar_quest_wpn_pm_1", "mar_quest_wpn_ak74u_1",
    "mar_quest_af_cristall_flower_1", "mar_quest_scout_pda", "mar_quest_novice_outfit_1",
    "mil_quest_af_fuzz_kolobok", "mil_device_pda_lost_squard", "esc_quest_magic_vodka",
    "esc_quest_akm47", "esc_quest_luky_detector", "esc_quest_spec_medkit", "esc_device_pda_driver",
    "esc_mechanic_flash_card_1", "esc_mechanic_flash_card_2", "esc_mechanic_flash_card_3",
    "esc_mechanic_flash_card_4", "gar_quest_wpn_wincheaster1300", "gar_quest_wpn_desert_eagle",
    "gar_quest_vodka_2", "gar_quest_novice_outfit", "gar_quest_wpn_pm", "val_quest_scope_x8",
    "val_quest_flash_movies", "val_quest_guitar_serg", "agr_quest_wpn_spas12",
    "agr_quest_duty_secret_pda", "agr_quest_duty_case", "agr_quest_duty_abakan",
    "agr_pda_for_secret_trader", "agr_map_animals", "agr_mechanic_pda", "yan_quest_ammo_sleep",
    "yan_quest_scarlet_flower", "yan_quest_granade", "red_forest_pda_map_2",
    "red_quest_tank_minigun", "red_quest_prototipe_device", "wpn_walther_up2", "wpn_vintorez_up",
    "wpn_val_minigame", "wpn_223_pistol", "wpn_sig_no_draw_sound", "wpn_sig_with_scope",
    "wpn_sig550_minigame", "wpn_sig550_up2", "wpn_pm_9x19", "wpn_pm_up", "wpn_pm_minigame",
    "wpn_bozar", "wpn_mp5_minigame", "wpn_lr300_up2", "wpn_lr300_minigame", "wpn_gauss_aes",
    "wpn_g36_up2", "wpn_fort_up", "wpn_desert_eagle_up", "wpn_colt1911_up2", "wpn_beretta_minigame",
    "wpn_ak74u_m1", "wpn_ak74u_minigame", "wpn_ak74_up2", "wpn_ak74_up", "wpn_ak74_minigame",
    "wpn_pm_actor", "wpn_wincheaster1300_trapper", "stalker_outfit_barge", "helm_hardhat_snag",
    "helm_respirator_joker", "wpn_ak74u_snag", "wpn_fort_snag", "wpn_desert_eagle_nimble",
    "wpn_fn2000_nimble", "wpn_g36_nimble", "wpn_groza_nimble", "wpn_mp5_nimble", "wpn_usp_nimble",
    "wpn_protecta_nimble", "wpn_sig220_nimble", "wpn_spas12_nimble", "wpn_svu_nimble",
    "wpn_vintorez_nimble", "wpn_svd_nimble", "wpn_pkm_zulus", "wpn_groza_specops",
    "pri_a17_gauss_rifle", "wpn_sig550_luckygun", "jup_a9_conservation_info", "jup_a9_power_info",
    "jup_a9_way_info", "jup_a9_evacuation_info", "jup_a9_meeting_info", "jup_a9_losses_info",
    "jup_a9_delivery_info", "jup_b10_ufo_memory", "jup_b10_ufo_memory_2", "jup_b10_notes_01",
    "jup_b10_notes_02", "jup_b10_notes_03", "jup_b205_sokolov_note", "jup_b206_plant",
    "jup_b209_monster_scanner", "jup_b200_tech_materials_wire", "jup_b200_tech_materials_acetone",
    "jup_b200_tech_materials_textolite", "jup_b200_tech_materials_transistor",
    "jup_b200_tech_materials_capacitor", "jup_b9_blackbox", "jup_b32_scanner_device",
    "jup_b46_duty_founder_pda", "jup_b207_merc_pda_with_contract", "jup_b47_jupiter_products_info",
    "jup_b47_merc_pda", "toolkit_2", "toolkit_1", "zat_b33_safe_container", "zat_b57_gas",
    "zat_b12_key_1", "zat_b12_key_2", "zat_b12_documents_1", "zat_b12_documents_2",
    "device_pda_port_bandit_leader", "device_flash_snag", "jup_b202_bandit_pda", "zat_b40_notebook",
    "zat_b40_pda_1", "zat_b40_pda_2", "device_pda_zat_b5_dealer", "zat_b20_noah_pda",
    "zat_a23_access_card", "zat_a23_gauss_rifle_docs", "zat_b44_barge_pda", "zat_b39_joker_pda",
    "zat_b22_medic_pda", "pri_a15_wpn_svu", "pri_a15_wpn_svu_unstrapped",
    "pri_a15_wpn_wincheaster1300", "pri_a15_wpn_wincheaster1300_unstrapped", "pri_a15_wpn_ak74u",
    "pri_a15_wpn_ak74u_unstrapped", "pri_a15_wpn_ak74", "pri_a15_wpn_ak74_unstrapped",
    "pri_a15_documents", "toolkit_3", "pri_b35_lab_x8_key", "pri_b306_envoy_pda",
    "pri_b36_monolith_hiding_place_pda", "pri_a25_explosive_charge_item",
    "pri_a19_american_experiment_info", "pri_a19_lab_x16_info", "pri_a19_lab_x10_info",
    "pri_a19_lab_x7_info ", "pri_a19_lab_x18_info", "zat_a23_labx8_key", "lx8_service_instruction",
};

} // namespace

std::span<const std::string_view> catalogue(Catalogue which) {
    switch (which) {
    case Catalogue::WeaponSTD:
        return kWeaponSTD;
    case Catalogue::ammostd:
        return kammostd;
    case Catalogue::Grenadestd:
        return kGrenadestd;
    case Catalogue::addonstd:
        return kaddonstd;
    case Catalogue::outfstd:
        return koutfstd;
    case Catalogue::afstd:
        return kafstd;
    case Catalogue::itemstd:
        return kitemstd;
    case Catalogue::uniquestd:
        return kuniquestd;
    }
    return {};
}

} // namespace kormalt::build
