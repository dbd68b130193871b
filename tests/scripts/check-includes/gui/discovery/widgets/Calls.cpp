// Makes one call to the application getter; the cast drops its result deliberately.
void Reach()
{
    static_cast<void>(get_app_global());
}
