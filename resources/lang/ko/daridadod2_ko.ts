<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name></name>
    <message id="103">
        <extracomment>Message box: the network could not be started at start-up</extracomment>
        <source>DarIdadod2 could not start its network connections and will close.</source>
        <translation>DarIdadod2가 네트워크 연결을 시작하지 못해 종료합니다.</translation>
    </message>
    <message id="104">
        <extracomment>Tray icon tooltip, first line</extracomment>
        <source>DarIdadod2 - phone remote control</source>
        <translation>DarIdadod2 - 휴대폰 리모컨</translation>
    </message>
    <message id="106">
        <extracomment>Pack record: the font of every window (a font family installed on the system)</extracomment>
        <source>DejaVu Sans</source>
        <translation>NanumGothic</translation>
    </message>
    <message id="107">
        <extracomment>Pack record: the font on older systems; normally the same as 106</extracomment>
        <source>DejaVu Sans</source>
        <translation>NanumGothic</translation>
    </message>
    <message id="112">
        <extracomment>Main window tab label</extracomment>
        <source>Pairing</source>
        <translation>페어링</translation>
    </message>
    <message id="113">
        <extracomment>Main window tab label</extracomment>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message id="114">
        <extracomment>Main window tab label</extracomment>
        <source>Help</source>
        <translation>도움말</translation>
    </message>
    <message id="115">
        <extracomment>Main window tab label</extracomment>
        <source>About</source>
        <translation>정보</translation>
    </message>
    <message id="116">
        <extracomment>Settings: grey hint inside the empty fixed-code box</extracomment>
        <source>4 digits</source>
        <translation>숫자 4자리</translation>
    </message>
    <message id="118">
        <extracomment>Settings: section label</extracomment>
        <source>Start-up</source>
        <translation>시작</translation>
    </message>
    <message id="119">
        <extracomment>Settings: section label</extracomment>
        <source>Security</source>
        <translation>보안</translation>
    </message>
    <message id="120">
        <extracomment>Settings: section label</extracomment>
        <source>Player folders</source>
        <translation>플레이어 폴더</translation>
    </message>
    <message id="121">
        <extracomment>Settings: section label</extracomment>
        <source>Network</source>
        <translation>네트워크</translation>
    </message>
    <message id="122">
        <extracomment>Settings: check box</extracomment>
        <source>Start DarIdadod2 when I log in</source>
        <translation>로그인하면 DarIdadod2 시작</translation>
    </message>
    <message id="123">
        <extracomment>Settings: check box</extracomment>
        <source>Ask for the code only on new phones</source>
        <translation>처음 연결하는 휴대폰에만 코드 묻기</translation>
    </message>
    <message id="124">
        <extracomment>Settings: check box, followed by the code box</extracomment>
        <source>Always use this code:</source>
        <translation>항상 이 코드 사용:</translation>
    </message>
    <message id="125">
        <extracomment>Settings: small hint below the code options</extracomment>
        <source>A fixed code never changes. Choose one others cannot guess.</source>
        <translation>고정 코드는 바뀌지 않습니다. 남이 짐작하기 어려운 코드를 고르세요.</translation>
    </message>
    <message id="126">
        <extracomment>Settings: radio group title</extracomment>
        <source>Video player</source>
        <translation>동영상 플레이어</translation>
    </message>
    <message id="127">
        <extracomment>Settings: radio group title</extracomment>
        <source>Music player</source>
        <translation>음악 플레이어</translation>
    </message>
    <message id="128">
        <extracomment>Settings: radio option</extracomment>
        <source>Open the last folder used</source>
        <translation>마지막으로 쓴 폴더 열기</translation>
    </message>
    <message id="129">
        <extracomment>Settings: radio option, followed by a folder box</extracomment>
        <source>Open this folder:</source>
        <translation>이 폴더 열기:</translation>
    </message>
    <message id="130">
        <extracomment>Settings: small hint beside the port box</extracomment>
        <source>Phones on your network find this PC on this port (1024-49151).</source>
        <translation>같은 네트워크의 휴대폰이 이 포트로 PC를 찾습니다(1024-49151).</translation>
    </message>
    <message id="132">
        <extracomment>Button</extracomment>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message id="134">
        <extracomment>Pairing tab: how to connect</extracomment>
        <source>Open the DarIdadod2 app on your phone and choose this PC. Away from home? Request a pairing key and type it in the app.</source>
        <translation>휴대폰에서 DarIdadod2 앱을 열고 이 PC를 고르세요. 밖에 계신가요? 페어링 키를 받아 앱에 입력하세요.</translation>
    </message>
    <message id="135">
        <extracomment>Pairing tab: button</extracomment>
        <source>Request pairing key</source>
        <translation>페어링 키 받기</translation>
    </message>
    <message id="137">
        <extracomment>Pairing key page: button after the key expired</extracomment>
        <source>Try again</source>
        <translation>다시 받기</translation>
    </message>
    <message id="138">
        <extracomment>Pairing tab: below the name of the connected phone</extracomment>
        <source>is connected to this PC.</source>
        <translation>이 PC에 연결되었습니다.</translation>
    </message>
    <message id="139">
        <extracomment>Status bar label, followed by " :"</extracomment>
        <source>Phone</source>
        <translation>휴대폰</translation>
    </message>
    <message id="140">
        <extracomment>Status bar: no phone connected</extracomment>
        <source>Not connected</source>
        <translation>연결 안 됨</translation>
    </message>
    <message id="141">
        <extracomment>Authorisation code window</extracomment>
        <source>Type this code in the app on your phone to let it connect.</source>
        <translation>휴대폰 앱에 이 코드를 입력하면 연결됩니다.</translation>
    </message>
    <message id="144">
        <extracomment>Settings: folder picker title</extracomment>
        <source>Choose the folder the video player opens</source>
        <translation>동영상 플레이어가 열 폴더 선택</translation>
    </message>
    <message id="145">
        <extracomment>Settings: folder picker title</extracomment>
        <source>Choose the folder the music player opens</source>
        <translation>음악 플레이어가 열 폴더 선택</translation>
    </message>
    <message id="146">
        <extracomment>Settings: message box</extracomment>
        <source>The fixed code must have 4 digits.</source>
        <translation>고정 코드는 숫자 4자리여야 합니다.</translation>
    </message>
    <message id="147">
        <extracomment>Settings: message box</extracomment>
        <source>This folder does not exist. Choose an existing folder.</source>
        <translation>없는 폴더입니다. 있는 폴더를 고르세요.</translation>
    </message>
    <message id="148">
        <extracomment>Settings: message box</extracomment>
        <source>Enter a port number from 1024 to 49151.</source>
        <translation>1024에서 49151 사이의 포트 번호를 입력하세요.</translation>
    </message>
    <message id="149">
        <extracomment>Title of error messages</extracomment>
        <source>DarIdadod2</source>
        <translation>DarIdadod2</translation>
    </message>
    <message id="150">
        <extracomment>Help tab: card title</extracomment>
        <source>Usage guide</source>
        <translation>사용 안내</translation>
    </message>
    <message id="151">
        <extracomment>Help tab: card description</extracomment>
        <source>How to connect your phone and what it can do.</source>
        <translation>휴대폰을 연결하는 방법과 할 수 있는 일</translation>
    </message>
    <message id="152">
        <extracomment>Help tab: card title</extracomment>
        <source>Tutorial</source>
        <translation>따라 하기</translation>
    </message>
    <message id="153">
        <extracomment>Help tab: card description</extracomment>
        <source>A short tour, from pairing to the remote.</source>
        <translation>페어링부터 리모컨까지 짧게 둘러보기</translation>
    </message>
    <message id="154">
        <extracomment>Help tab: card title</extracomment>
        <source>Home page</source>
        <translation>홈페이지</translation>
    </message>
    <message id="155">
        <extracomment>Help tab: card description</extracomment>
        <source>News, updates and help for DarIdadod2.</source>
        <translation>DarIdadod2 소식, 업데이트, 도움말</translation>
    </message>
    <message id="156">
        <extracomment>About tab: before the version number</extracomment>
        <source>Version</source>
        <translation>버전</translation>
    </message>
    <message id="157">
        <extracomment>About tab: button</extracomment>
        <source>Update</source>
        <translation>업데이트</translation>
    </message>
    <message id="158">
        <extracomment>About tab: update status</extracomment>
        <source>You have the latest version.</source>
        <translation>최신 버전입니다.</translation>
    </message>
    <message id="159">
        <extracomment>About tab: below the store buttons</extracomment>
        <source>Get the DarIdadod2 app for your phone from its app store.</source>
        <translation>휴대폰 앱 스토어에서 DarIdadod2 앱을 받으세요.</translation>
    </message>
    <message id="160">
        <extracomment>Power window: execute button</extracomment>
        <source>Power off now</source>
        <translation>지금 끄기</translation>
    </message>
    <message id="161">
        <extracomment>Power window: execute button</extracomment>
        <source>Restart now</source>
        <translation>지금 다시 시작</translation>
    </message>
    <message id="162">
        <extracomment>Power window: execute button</extracomment>
        <source>Sleep now</source>
        <translation>지금 절전</translation>
    </message>
    <message id="163">
        <extracomment>Power window: heading</extracomment>
        <source>Power off</source>
        <translation>전원 끄기</translation>
    </message>
    <message id="164">
        <extracomment>Power window: heading</extracomment>
        <source>Restart</source>
        <translation>다시 시작</translation>
    </message>
    <message id="165">
        <extracomment>Power window: heading</extracomment>
        <source>Sleep</source>
        <translation>절전</translation>
    </message>
    <message id="166">
        <extracomment>Power window: two lines, split at the line break</extracomment>
        <source>Your phone asked to power off this PC.
It powers off when the count reaches zero.</source>
        <translation>휴대폰에서 이 PC를 끄라고 요청했습니다.
카운트가 0이 되면 전원이 꺼집니다.</translation>
    </message>
    <message id="167">
        <extracomment>Power window: two lines, split at the line break</extracomment>
        <source>Your phone asked to restart this PC.
It restarts when the count reaches zero.</source>
        <translation>휴대폰에서 이 PC를 다시 시작하라고 요청했습니다.
카운트가 0이 되면 다시 시작합니다.</translation>
    </message>
    <message id="168">
        <extracomment>Power window: two lines, split at the line break</extracomment>
        <source>Your phone asked to put this PC to sleep.
It sleeps when the count reaches zero.</source>
        <translation>휴대폰에서 이 PC의 절전을 요청했습니다.
카운트가 0이 되면 절전 모드로 들어갑니다.</translation>
    </message>
    <message id="169">
        <extracomment>Pairing tab: while the relay server is not reached</extracomment>
        <source>Connecting to the relay server... Phones on your network can connect already.</source>
        <translation>중계 서버에 연결하는 중입니다... 같은 네트워크의 휴대폰은 지금도 연결할 수 있습니다.</translation>
    </message>
    <message id="170">
        <extracomment>Settings: message box</extracomment>
        <source>Another program uses this port. Choose another one.</source>
        <translation>다른 프로그램이 이 포트를 쓰고 있습니다. 다른 포트를 고르세요.</translation>
    </message>
    <message id="171">
        <extracomment>Button</extracomment>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message id="172">
        <extracomment>Message box; the error code follows in brackets</extracomment>
        <source>DarIdadod2 could not start.</source>
        <translation>DarIdadod2를 시작하지 못했습니다.</translation>
    </message>
    <message id="174">
        <extracomment>Button</extracomment>
        <source>Yes</source>
        <translation>예</translation>
    </message>
    <message id="175">
        <extracomment>Button</extracomment>
        <source>No</source>
        <translation>아니요</translation>
    </message>
    <message id="176">
        <extracomment>About tab: update status</extracomment>
        <source>Checking for updates...</source>
        <translation>업데이트를 확인하는 중...</translation>
    </message>
    <message id="177">
        <extracomment>About tab: update status</extracomment>
        <source>Could not check for updates.</source>
        <translation>업데이트를 확인하지 못했습니다.</translation>
    </message>
    <message id="180">
        <extracomment>Message box</extracomment>
        <source>The updater could not be started.</source>
        <translation>업데이트 프로그램을 시작하지 못했습니다.</translation>
    </message>
    <message id="181">
        <extracomment>Pairing tab: button</extracomment>
        <source>Disconnect</source>
        <translation>연결 끊기</translation>
    </message>
    <message id="183">
        <extracomment>Authorisation code window: small line</extracomment>
        <source>Not your phone? Press Cancel.</source>
        <translation>내 휴대폰이 아니면 취소를 누르세요.</translation>
    </message>
    <message id="184">
        <extracomment>Pairing key page title (colour markup: &lt;text color='0xRRGGBB'&gt; starts a colour, &lt;ln&gt; a new line)</extracomment>
        <source>Type this &lt;text color='0xff7701'&gt;pairing key&lt;text color='0x666666'&gt; in the app&lt;ln&gt;&lt;text color='0x666666'&gt;on your phone</source>
        <translation>휴대폰 앱에 이 &lt;text color='0xff7701'&gt;페어링 키&lt;text color='0x666666'&gt;를 입력하세요</translation>
    </message>
    <message id="186">
        <extracomment>Pairing key page, while the key is valid (colour markup)</extracomment>
        <source>The key works &lt;text color='0xff7701'&gt;until the time runs out&lt;text color='0x666666'&gt;.&lt;ln&gt;&lt;text color='0x666666'&gt;Cancel it when you no longer need it.</source>
        <translation>이 키는 &lt;text color='0xff7701'&gt;남은 시간 동안&lt;text color='0x666666'&gt; 쓸 수 있습니다.&lt;ln&gt;&lt;text color='0x666666'&gt;필요 없으면 취소하세요.</translation>
    </message>
    <message id="188">
        <extracomment>Pairing key page, after the key expired (colour markup)</extracomment>
        <source>&lt;text color='0xff7701'&gt;This key has expired.&lt;ln&gt;&lt;text color='0x666666'&gt;Press Try again for a new key.</source>
        <translation>&lt;text color='0xff7701'&gt;키의 유효 시간이 지났습니다.&lt;ln&gt;&lt;text color='0x666666'&gt;다시 받기를 눌러 새 키를 받으세요.</translation>
    </message>
    <message id="189">
        <extracomment>Authorisation code window: title</extracomment>
        <source>A phone wants to connect</source>
        <translation>휴대폰이 연결하려고 합니다</translation>
    </message>
    <message id="190">
        <extracomment>Pack record: font character set (1 default, 129 Korean)</extracomment>
        <source>1</source>
        <translation>129</translation>
    </message>
    <message id="191">
        <extracomment>Tray icon tooltip, second line: label before the PC name</extracomment>
        <source>PC name</source>
        <translation>PC 이름</translation>
    </message>
    <message id="194">
        <extracomment>Tutorial: button on the last page</extracomment>
        <source>Get started</source>
        <translation>시작하기</translation>
    </message>
    <message id="195">
        <extracomment>Message box: the discovery port could not be rebound</extracomment>
        <source>The discovery port could not be changed: another program may be using it. The old port stays in use.</source>
        <translation>탐색 포트를 바꾸지 못했습니다. 다른 프로그램이 쓰고 있을 수 있습니다. 이전 포트를 계속 씁니다.</translation>
    </message>
    <message id="196">
        <extracomment>Message box: an update is required (OK button)</extracomment>
        <source>This version of DarIdadod2 can no longer be used. Press OK to install the update.</source>
        <translation>이 버전의 DarIdadod2는 더 이상 쓸 수 없습니다. 확인을 누르면 업데이트를 설치합니다.</translation>
    </message>
    <message id="197">
        <extracomment>Address of the usage guide (@DOCS@ is the documentation folder)</extracomment>
        <source>file://@DOCS@/running.md</source>
        <translation>file://@DOCS@/running.md</translation>
    </message>
    <message id="198">
        <extracomment>Address of the home page (@DOCS@ is the documentation folder)</extracomment>
        <source>file://@DOCS@/README.md</source>
        <translation>file://@DOCS@/README.md</translation>
    </message>
    <message id="199">
        <extracomment>Main window title; title of update messages</extracomment>
        <source>DarIdadod2</source>
        <translation>DarIdadod2</translation>
    </message>
    <message id="200">
        <extracomment>Address of the phone app in one app store; empty while there is none</extracomment>
        <source></source>
        <translation></translation>
    </message>
    <message id="201">
        <extracomment>Address of the phone app in the other app store; empty while there is none</extracomment>
        <source></source>
        <translation></translation>
    </message>
    <message id="203">
        <extracomment>Message box: an update is available (Yes and No buttons)</extracomment>
        <source>A new version of DarIdadod2 is available. Install it now?</source>
        <translation>DarIdadod2 새 버전이 있습니다. 지금 설치할까요?</translation>
    </message>
    <message id="205">
        <extracomment>Settings: section label</extracomment>
        <source>Language</source>
        <translation>언어</translation>
    </message>
    <message id="213">
        <extracomment>Pack record: language code</extracomment>
        <source>en</source>
        <translation>ko</translation>
    </message>
    <message id="215">
        <extracomment>Pack record: the language's own name, shown in menus</extracomment>
        <source>English</source>
        <translation>한국어</translation>
    </message>
    <message id="216">
        <extracomment>Tray menu item</extracomment>
        <source>Open DarIdadod2</source>
        <translation>DarIdadod2 열기</translation>
    </message>
    <message id="217">
        <extracomment>Tray menu item</extracomment>
        <source>Exit</source>
        <translation>끝내기</translation>
    </message>
    <message id="218">
        <extracomment>Tray menu: language submenu</extracomment>
        <source>Language</source>
        <translation>언어</translation>
    </message>
    <message id="219">
        <extracomment>Pack record: primary language number (9 English, 18 Korean)</extracomment>
        <source>9</source>
        <translation>18</translation>
    </message>
    <message id="220">
        <extracomment>Pack record: the name stored for the chosen language</extracomment>
        <source>English</source>
        <translation>Korean</translation>
    </message>
    <message id="222">
        <extracomment>Bar on the Pairing tab inviting to get the phone app</extracomment>
        <source>Get the DarIdadod2 app and use your phone as a remote for this PC.</source>
        <translation>DarIdadod2 앱을 받아 휴대폰을 이 PC의 리모컨으로 쓰세요.</translation>
    </message>
    <message id="230">
        <extracomment>Authorisation code window, instead of text 141 while wrong codes pause pairing; the countdown above shows the time left</extracomment>
        <source>Too many wrong codes were typed. Pairing resumes when the time runs out.</source>
        <translation>잘못된 코드가 너무 많이 입력되었습니다. 시간이 지나면 다시 연결할 수 있습니다.</translation>
    </message>
    <message id="231">
        <extracomment>Message box when the main window is closed on a desktop without a tray: Yes keeps the companion running without a window, No ends it</extracomment>
        <source>Keep DarIdadod2 running in the background? Phones can still connect; start DarIdadod2 again to open this window.</source>
        <translation>DarIdadod2를 백그라운드에서 계속 실행할까요? 휴대폰은 계속 연결할 수 있으며, DarIdadod2를 다시 실행하면 이 창이 열립니다.</translation>
    </message>
</context>
</TS>
