// Does nothing and exits at once with status 0.
int main(){}
