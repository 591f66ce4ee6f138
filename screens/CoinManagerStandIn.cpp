/*
 * Adds a signed amount to the profile's coin total; without a profile the call does nothing.
 */
#include "screens/CoinManagerStandIn.h"

#include "data/DataManager.h"

void CoinManager::Add(int numb, Platform::Transform* fromTrans, Platform::Transform* toTrans)
{
    (void)fromTrans;
    (void)toTrans;
    if (UserData* user = DataManager::UserData())
    {
        user->SetTotalCoin(user->totalCoin() + numb);
    }
}
