// Hands out the shared application pointer as it stands, without a null check.
tcAppGlobalBase* get_app_global()
{
    return g_appGlobal;
}
