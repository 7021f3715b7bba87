/* The peer of one Tintmark run: a program that starts and ends, doing nothing. */
int main(void)
{
	return 0;
}
