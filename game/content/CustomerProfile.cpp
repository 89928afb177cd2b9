/*
 * Ties each field of the profile record to its name in the content, and does no more than that.
 * The record has no Validate of its own, so an empty name or a missing sprite is not reported
 * here. The quoted names are what the content is matched against, so a member can be renamed
 * freely while its string stays.
 */
#include "game/content/CustomerProfile.h"

void CustomerProfile::Bind(ClassBinder<CustomerProfile> b) {
    b.Field("name", &CustomerProfile::name);
    b.Field("preferredWeapons", &CustomerProfile::preferredWeapons);
    b.Field("hatedWeapons", &CustomerProfile::hatedWeapons);
    b.Field("stinginess", &CustomerProfile::stinginess);
    b.Field("introDialogue", &CustomerProfile::introDialogue);
    b.Field("secondLine", &CustomerProfile::secondLine);
    b.Field("payment", &CustomerProfile::payment);
    b.Field("preferred", &CustomerProfile::preferred);
    b.Field("unpreferred", &CustomerProfile::unpreferred);
    b.Field("baddeal", &CustomerProfile::baddeal);
    b.Field("neutral", &CustomerProfile::neutral);
    b.Field("gooddeal", &CustomerProfile::gooddeal);
    b.Field("refusal", &CustomerProfile::refusal);
    b.Field("headline1", &CustomerProfile::headline1);
    b.Field("text1", &CustomerProfile::text1);
    b.Field("headline2", &CustomerProfile::headline2);
    b.Field("text2", &CustomerProfile::text2);
    b.Field("newsOutcomes", &CustomerProfile::newsOutcomes);
    b.Field("sprite", &CustomerProfile::sprite);
    b.Field("anim", &CustomerProfile::anim);
}
