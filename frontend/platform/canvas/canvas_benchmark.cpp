// An empty entry point: the program runs nothing and exits with status 0.
int main(){}
