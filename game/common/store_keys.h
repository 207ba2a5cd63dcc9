#pragma once
// Every key of the persistent store the game reads or writes, in one place. Values are
// 32-bit integers (a missing key reads 0) except `beforeTime`, a decimal string. Code
// names a key only through these constants.

#include <string_view>

namespace duskfall::keys {

// Run selection and flow.
inline constexpr std::string_view Map = "Map";
inline constexpr std::string_view Level = "Level";
inline constexpr std::string_view LevelUnlock = "LevelUnlock";
inline constexpr std::string_view FirstRun = "FirstRun";
inline constexpr std::string_view ExitMenu = "ExitMenu";
inline constexpr std::string_view EndLevel = "EndLevel";
inline constexpr std::string_view FREEMODE = "FREEMODE";
inline constexpr std::string_view SurvivalMode = "SurvivalMode";
inline constexpr std::string_view NonStopMode = "NonStopMode";
inline constexpr std::string_view Assault = "Assault";
inline constexpr std::string_view Playlevel2 = "Playlevel2";
inline constexpr std::string_view playads2 = "playads2";

// Score: the level's target (and the shop's gold between levels) and the level's score.
inline constexpr std::string_view Gold = "Gold";
inline constexpr std::string_view GoldLevel = "GoldLevel";

// Loadout: chosen weapons.
inline constexpr std::string_view Weapon = "Weapon";
inline constexpr std::string_view Weapon2 = "Weapon2";

// Loadout: rounds added to a weapon's starting ammunition.
inline constexpr std::string_view M1911Ammo = "M1911Ammo";
inline constexpr std::string_view ShotgunAmmo = "ShotgunAmmo";
inline constexpr std::string_view MP5Ammo = "MP5Ammo";
inline constexpr std::string_view AK47Ammo = "AK47Ammo";
inline constexpr std::string_view M4Ammo = "M4Ammo";
inline constexpr std::string_view SniperAmmo = "SniperAmmo";
inline constexpr std::string_view BowAmmo = "BowAmmo";
inline constexpr std::string_view GrenadeAmmo = "GrenadeAmmo";

// Loadout: points added to a weapon's damage.
inline constexpr std::string_view M1911Damage = "M1911Damage";
inline constexpr std::string_view ShotgunDamage = "ShotgunDamage";
inline constexpr std::string_view MP5Damage = "MP5Damage";
inline constexpr std::string_view AK47Damage = "AK47Damage";
inline constexpr std::string_view M4Damage = "M4Damage";
inline constexpr std::string_view SniperDamage = "SniperDamage";
inline constexpr std::string_view KnifeDamage = "KnifeDamage";
inline constexpr std::string_view BowDamage = "BowDamage";
inline constexpr std::string_view KatanaDamage = "KatanaDamage";
inline constexpr std::string_view GrenadeDamage = "GrenadeDamage";
inline constexpr std::string_view ShieldDamage = "ShieldDamage";

// Loadout: bought in the weapon shop.
inline constexpr std::string_view Shotgun = "Shotgun";
inline constexpr std::string_view MP5 = "MP5";
inline constexpr std::string_view AK47 = "AK47";
inline constexpr std::string_view M4 = "M4";
inline constexpr std::string_view Sniper = "Sniper";
inline constexpr std::string_view Bow = "Bow";
inline constexpr std::string_view Katana = "Katana";
inline constexpr std::string_view Grenade = "Grenade";
inline constexpr std::string_view Shield = "Shield";
inline constexpr std::string_view Soldier = "Soldier";

// Enemy groups of normal play (zombies, robots, Morva, aliens).
inline constexpr std::string_view Easy = "Easy";
inline constexpr std::string_view Robot = "Robot";
inline constexpr std::string_view Morva = "Morva";
inline constexpr std::string_view Alien = "Alien";

// The same groups forced on for survival.
inline constexpr std::string_view Easy1 = "Easy1";
inline constexpr std::string_view Robot1 = "Robot1";
inline constexpr std::string_view Morva1 = "Morva1";
inline constexpr std::string_view Alien1 = "Alien1";

// Morva figures and horror play.
inline constexpr std::string_view Morvanumber = "Morvanumber";
inline constexpr std::string_view Morvainitwave = "Morvainitwave";
inline constexpr std::string_view Difficulty = "Difficulty";
inline constexpr std::string_view HorrorMorva = "HorrorMorva";
inline constexpr std::string_view HorrorMorvaRemake = "HorrorMorvaRemake";
inline constexpr std::string_view HorrorGrandpa = "HorrorGrandpa";
inline constexpr std::string_view HorrorRedodered = "HorrorRedodered";
inline constexpr std::string_view HorrorNosferatu = "HorrorNosferatu";
inline constexpr std::string_view HorrorSlender = "HorrorSlender";
inline constexpr std::string_view HorrorSpider = "HorrorSpider";
inline constexpr std::string_view HorrorSpiderMom = "HorrorSpiderMom";
inline constexpr std::string_view HorrorBots = "HorrorBots";

// Switches.
inline constexpr std::string_view bulletoff = "bulletoff";
inline constexpr std::string_view focus = "focus";
inline constexpr std::string_view pauseMenu = "pauseMenu";
inline constexpr std::string_view musicenable = "musicenable";
inline constexpr std::string_view banner = "banner";
inline constexpr std::string_view MusicTrack = "MusicTrack";
inline constexpr std::string_view Bloodmode = "Bloodmode";
inline constexpr std::string_view Blood = "Blood";
inline constexpr std::string_view touch = "touch";
inline constexpr std::string_view Rocketmode = "Rocketmode";
inline constexpr std::string_view Minigunmode = "Minigunmode";
inline constexpr std::string_view playgame = "playgame";
inline constexpr std::string_view playgameRate = "playgameRate";
inline constexpr std::string_view playsub = "playsub";
inline constexpr std::string_view Slender = "Slender";
inline constexpr std::string_view Total_Cash = "Total_Cash";

// Publisher incentives (beforeTime holds a decimal string).
inline constexpr std::string_view Coin = "Coin";
inline constexpr std::string_view TiLi = "TiLi";
inline constexpr std::string_view TiLiFirst = "TiLiFirst";
inline constexpr std::string_view WEEK = "WEEK";
inline constexpr std::string_view DAY = "DAY";
inline constexpr std::string_view beforeTime = "beforeTime";

}  // namespace duskfall::keys
