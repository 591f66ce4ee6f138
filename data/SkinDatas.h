#pragma once
// The three skin catalogues: characters, balloons and themes. Only the
// short saved form of their items is kept in the save file.
#include "data/ItemDatas.h"

class CharacterDatas : public ItemDatas<CharacterData>
{
public:
    CharacterDatas() : ItemDatas<CharacterData>("CharacterData") {}
};

class BalloonDatas : public ItemDatas<BalloonData>
{
public:
    BalloonDatas() : ItemDatas<BalloonData>("BalloonData") {}
};

class ThemeDatas : public ItemDatas<ThemeData>
{
public:
    ThemeDatas() : ItemDatas<ThemeData>("ThemeData") {}
};
